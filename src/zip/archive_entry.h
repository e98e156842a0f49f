// SPDX-License-Identifier: MIT
#pragma once

// One entry of an open archive: its central record, what is derived from it on first use (local
// header, data descriptor, kind, decoded name) and the extraction of its bytes. Any thread may
// use an entry; the derived members are computed once under the entry's own lock.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "zip/archive_compression.h"
#include "zip/archive_reader.h"

namespace gm::zip {

class ArchiveEntry : public std::enable_shared_from_this<ArchiveEntry> {
  public:
    enum class DirectoryType : int { file = 0, directory = 1, symlink = 2 };
    // `unix_` keeps its underscore: GNU mode predefines `unix` as a macro.
    enum class OSType : unsigned { msdos = 0, unix_ = 3, osx = 19, unused = 20 };

    // Entries above this declared size are refused before anything is allocated.
    static constexpr uint64_t defaultSizeCap = uint64_t(1) << 30;
    // Chunk size of `data`: the result buffer is the only large allocation.
    static constexpr int64_t dataChunkSize = 1 << 20;

    using DataCallback = std::function<void(Bytes)>;
    using ErrorCallback = std::function<void(std::exception_ptr)>;

    ArchiveEntry(std::shared_ptr<ArchiveReader> archive, ArchiveDirectoryInfo directoryInfo);
    virtual ~ArchiveEntry() = default;

    const std::shared_ptr<ArchiveReader>& archive() const { return _archive; }
    const ArchiveDirectoryInfo& directoryInfo() const { return _directoryInfo; }

    virtual std::optional<ArchiveFileHeaderInfo> headerInfo();
    virtual void setHeaderInfo(std::optional<ArchiveFileHeaderInfo> value);
    virtual std::optional<ArchiveDataDescriptor> descInfo();
    virtual void setDescInfo(std::optional<ArchiveDataDescriptor> value);
    virtual DirectoryType type();
    virtual void setType(DirectoryType value);
    virtual std::string fileName();
    virtual void setFileName(std::string value);
    virtual uint64_t uncompressedSize();

    // Hands the entry's bytes to `consumer` in chunks of at most `bufferSize` and returns their
    // CRC-32. Throws ArchiveError, FileHandler::FileError or the consumer's own error. Entries
    // whose declared size is above `sizeCap` fail with invalidEntrySize before any allocation;
    // encrypted entries (flag bit 0) fail with encryptedEntry before any byte is read.
    virtual uint32_t extract(int64_t bufferSize, bool skipCRC32, const Consumer& consumer,
                             uint64_t sizeCap = defaultSizeCap);
    // Hands the entry's bytes from `offset` on to `consumer` as extract does, their CRC-32 not
    // computed: a stored entry is read from there in place, a deflated one is decoded from its
    // start and what lies before `offset` is dropped. Nothing for an offset past the end.
    virtual void extractFrom(uint64_t offset, int64_t bufferSize, const Consumer& consumer,
                             uint64_t sizeCap = defaultSizeCap);
    // The whole entry in one buffer sized from its declared size.
    virtual Bytes data(bool verifyCRC, uint64_t sizeCap = defaultSizeCap);
    // Run on the handler's queue once it is free; `completion` hears only of failures.
    virtual void dataAsync(bool verifyCRC, DataCallback onData, ErrorCallback completion = nullptr);
    virtual void extractAsync(int64_t bufferSize, bool skipCRC32, Consumer consumer,
                              std::function<void()> onDone, ErrorCallback completion = nullptr);

    // Same name bytes, same local header position and same local CRC-32.
    bool isEqual(ArchiveEntry& other);

    static OSType osTypeOf(uint16_t versionMadeBy);

  private:
    // A member computed on first read; an absent value stays absent once computed.
    template <typename T>
    struct Computed {
        bool computed = false;
        T value{};
    };

    DirectoryType computeType();
    // extract from `from` on; the CRC-32 of a part is of no use, so it is skipped past 0.
    uint32_t extractRange(uint64_t from, int64_t bufferSize, bool skipCRC32,
                          const Consumer& consumer, uint64_t sizeCap);
    // A stored entry's copy starts at `skip` and takes it down to 0; a deflated one leaves it.
    uint32_t extractFile(FileReader& reader, const ArchiveFileHeaderInfo& header, uint64_t& skip,
                         int64_t bufferSize, bool skipCRC32, const Consumer& consumer,
                         uint64_t sizeCap);
    uint32_t extractSymlink(FileReader& reader, const ArchiveFileHeaderInfo& header,
                            const Consumer& consumer, uint64_t sizeCap);
    uint64_t reservationFor(uint64_t declared);

    std::shared_ptr<ArchiveReader> _archive;
    ArchiveDirectoryInfo _directoryInfo;
    std::recursive_mutex _mutex;  // guards the computed members
    Computed<std::optional<ArchiveFileHeaderInfo>> _headerInfo;
    Computed<std::optional<ArchiveDataDescriptor>> _descInfo;
    Computed<DirectoryType> _type;
    Computed<std::string> _fileName;
};

// Whether an entry's kind is one of the three; none for other raw values.
std::optional<ArchiveEntry::DirectoryType> directoryTypeFromRaw(int raw);

// The decoded name of a central record: UTF-8 under flag bit 11, else UTF-8 when the bytes are
// valid UTF-8, else the detected encoding, where a guess of a Latin single-byte code page reads
// as code page 437; "" when the bytes do not decode.
std::string decodeEntryName(const ArchiveDirectoryInfo& record);

}  // namespace gm::zip
