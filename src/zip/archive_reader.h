// SPDX-License-Identifier: MIT
#pragma once

// One open zip archive: its end record, its central directory (listed on first use) and the
// local headers and data descriptors read so far. Any thread may use it; the caches are guarded.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "zip/archive_records.h"

namespace gm::zip {

class ArchiveEntry;
class ArchiveIterator;

class ArchiveReader : public std::enable_shared_from_this<ArchiveReader> {
  public:
    // None when the file cannot be opened or holds no end of central directory record. Jobs of
    // the asynchronous extractions run on `queue`, the main queue when none is given.
    static std::shared_ptr<ArchiveReader> open(const std::string& path,
                                               platform::DispatchQueue* queue = nullptr);

    const std::string& filePath() const { return _filePath; }
    const std::shared_ptr<FileHandler>& fileHandler() const { return _fileHandler; }
    const ArchiveRecordInfo& recordInfo() const { return _recordInfo; }
    // Bytes in front of the archive that its recorded offsets leave out (a self-extractor stub).
    // The directory records handed out carry local header offsets with these bytes added.
    uint64_t bytesInFront() const { return _bytesInFront; }

    // The central directory records in order, up to the first one that fails to parse.
    const std::vector<ArchiveDirectoryInfo>& directories();
    void setDirectories(std::vector<ArchiveDirectoryInfo> records);
    int64_t count() { return static_cast<int64_t>(directories().size()); }

    // The local header and the data descriptor of a record, read once and then kept; failures
    // are not kept, so a later call reads the file again.
    std::optional<ArchiveFileHeaderInfo> headerInfo(const ArchiveDirectoryInfo& record);
    std::optional<ArchiveDataDescriptor> dataDescriptor(const ArchiveDirectoryInfo& record);

    // What the entries whose central records name one and the same local record share, so
    // that such an archive reads that record's data once for all of them: the state `make`
    // builds on the first request, kept while the reader lives. None for a record that no
    // other central record shares (the usual case, which keeps nothing).
    std::shared_ptr<void> sharedRecordState(const ArchiveDirectoryInfo& record,
                                            const std::function<std::shared_ptr<void>()>& make);

    // The entry of the record at `index`, none outside 0 ..< count.
    std::shared_ptr<ArchiveEntry> entry(int64_t index);
    // Yields one new entry per record, in directory order.
    ArchiveIterator makeIterator();

  private:
    ArchiveReader(std::string path, std::shared_ptr<FileHandler> handler, ArchiveRecordInfo info,
                  uint64_t bytesInFront);
    std::vector<ArchiveDirectoryInfo> listDirectory() const;

    std::string _filePath;
    std::shared_ptr<FileHandler> _fileHandler;
    ArchiveRecordInfo _recordInfo;
    uint64_t _bytesInFront;
    std::mutex _directoryMutex;  // guards the first build of the list
    std::optional<std::vector<ArchiveDirectoryInfo>> _directories;
    // A lock, not main-thread hops, guards both caches: lookups and stores may come from any
    // thread, and no thread ever waits on another while holding it.
    std::mutex _cacheMutex;
    std::unordered_map<uint64_t, ArchiveFileHeaderInfo> _directoryHeaders;
    std::unordered_map<uint64_t, ArchiveDataDescriptor> _directoryDescs;
    // Local header offsets that more than one central record names, found on first need, and
    // the state kept for each (by offset and the sizes the record declares).
    std::mutex _sharedMutex;
    std::optional<std::unordered_map<uint64_t, int>> _sharedOffsets;
    std::map<std::tuple<uint64_t, uint64_t, uint64_t>, std::shared_ptr<void>> _sharedStates;
};

// Walks an archive's records, making a new ArchiveEntry for each; keeps the archive alive.
class ArchiveIterator {
  public:
    explicit ArchiveIterator(std::shared_ptr<ArchiveReader> archive);
    // The next entry, or null once every record counted at creation has been yielded.
    std::shared_ptr<ArchiveEntry> next();

  private:
    std::shared_ptr<ArchiveReader> _archive;
    size_t _count;
    size_t _index = 0;
};

}  // namespace gm::zip
