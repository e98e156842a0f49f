// SPDX-License-Identifier: MIT
#include "zip/archive_reader.h"

#include <algorithm>

#include "zip/archive_entry.h"

namespace gm::zip {
namespace {

// A walk over the directory reads ahead this far, so each read covers many records.
constexpr uint64_t kDirectoryReadAhead = 64 * 1024;

bool centralRecordStartsAt(FileHandler& handler, uint64_t position) {
    if (!fitsBefore(position, kCentralDirectoryFixedSize, handler.length())) return false;
    try {
        return handler.reader(position).readUInt32() == kCentralDirectorySignature;
    } catch (const FileHandler::FileError&) {
        return false;
    }
}

// Bytes written in front of the archive after it was made (a self-extractor stub, the header of
// a .jmod file), which every recorded offset leaves out. As unzip does: the directory should end
// where the end record (or its ZIP64 form) begins. When it is recorded to end earlier, no central
// record stands at the recorded start and one stands that much later, the difference is such a
// prefix; otherwise the recorded offsets are kept as they are.
uint64_t findBytesInFront(FileHandler& handler, const ArchiveRecordInfo& info) {
    uint64_t directoryEnd = info.zipFileCommentIndex - kEndOfCentralDirectorySize;
    if (info.isZIP64) directoryEnd -= kZip64RecordAndLocatorSize;
    uint64_t recordedEnd = 0;
    if (__builtin_add_overflow(info.offsetToStartOfCentralDirectory, info.sizeOfCentralDirectory,
                               &recordedEnd) ||
        recordedEnd >= directoryEnd) {
        return 0;
    }
    const uint64_t shift = directoryEnd - recordedEnd;
    if (centralRecordStartsAt(handler, info.offsetToStartOfCentralDirectory)) return 0;
    return centralRecordStartsAt(handler, info.offsetToStartOfCentralDirectory + shift) ? shift : 0;
}

}  // namespace

std::shared_ptr<ArchiveReader> ArchiveReader::open(const std::string& path,
                                                   platform::DispatchQueue* queue) {
    auto handler = FileHandler::open(path, queue);
    if (!handler) return nullptr;
    auto info = ArchiveRecordInfo::read(*handler);
    if (!info) return nullptr;
    const uint64_t prefix = findBytesInFront(*handler, *info);
    return std::shared_ptr<ArchiveReader>(
        new ArchiveReader(path, std::move(handler), *info, prefix));
}

ArchiveReader::ArchiveReader(std::string path, std::shared_ptr<FileHandler> handler,
                             ArchiveRecordInfo info, uint64_t bytesInFront)
    : _filePath(std::move(path)),
      _fileHandler(std::move(handler)),
      _recordInfo(info),
      _bytesInFront(bytesInFront) {}

const std::vector<ArchiveDirectoryInfo>& ArchiveReader::directories() {
    std::lock_guard lock(_directoryMutex);
    if (!_directories) _directories = listDirectory();
    return *_directories;
}

void ArchiveReader::setDirectories(std::vector<ArchiveDirectoryInfo> records) {
    std::lock_guard lock(_directoryMutex);
    _directories = std::move(records);
}

std::vector<ArchiveDirectoryInfo> ArchiveReader::listDirectory() const {
    const uint64_t count = _recordInfo.totalNumberOfEntriesInCentralDirectory;
    uint64_t position = _recordInfo.offsetToStartOfCentralDirectory + _bytesInFront;
    const uint64_t length = _fileHandler->length();
    std::vector<ArchiveDirectoryInfo> records;
    // Every record takes at least its fixed 46 bytes, so the file bounds what a count can ask.
    const uint64_t room = position < length ? (length - position) / kCentralDirectoryFixedSize : 0;
    records.reserve(std::min(count, room));
    auto reader = _fileHandler->reader(position);
    reader.setBufferCapacity(kDirectoryReadAhead);
    while (records.size() < count) {
        auto record = ArchiveDirectoryInfo::read(reader, position);
        if (!record) break;
        position = record->endOffset;
        // An offset that cannot be shifted names no byte of the file, and its header is none.
        uint64_t& local = record->relativeOffsetOfLocalHeader;
        if (__builtin_add_overflow(local, _bytesInFront, &local)) local = UINT64_MAX;
        records.push_back(std::move(*record));
    }
    return records;
}

std::optional<ArchiveFileHeaderInfo> ArchiveReader::headerInfo(const ArchiveDirectoryInfo& record) {
    const uint64_t key = record.relativeOffsetOfLocalHeader;
    {
        std::lock_guard lock(_cacheMutex);
        if (auto found = _directoryHeaders.find(key); found != _directoryHeaders.end()) {
            return found->second;
        }
    }
    auto header = ArchiveFileHeaderInfo::read(*_fileHandler, key);
    if (!header) return std::nullopt;
    std::lock_guard lock(_cacheMutex);
    _directoryHeaders.emplace(key, *header);
    return header;
}

std::optional<ArchiveDataDescriptor> ArchiveReader::dataDescriptor(
    const ArchiveDirectoryInfo& record) {
    const uint64_t key = record.relativeOffsetOfLocalHeader;
    {
        std::lock_guard lock(_cacheMutex);
        if (auto found = _directoryDescs.find(key); found != _directoryDescs.end()) {
            return found->second;
        }
    }
    if ((record.generalPurposeBitFlag & 0x0008) == 0) return std::nullopt;
    const auto header = headerInfo(record);
    if (!header) return std::nullopt;
    const uint64_t size =
        record.compressionMethod == 0 ? record.uncompressedSize : record.compressedSize;
    uint64_t position = 0;
    if (__builtin_add_overflow(header->endOffset, size, &position)) return std::nullopt;
    auto descriptor =
        ArchiveDataDescriptor::read(*_fileHandler, position, descriptorIsZIP64(record, *header));
    if (!descriptor) return std::nullopt;
    std::lock_guard lock(_cacheMutex);
    _directoryDescs.emplace(key, *descriptor);
    return descriptor;
}

std::shared_ptr<ArchiveEntry> ArchiveReader::entry(int64_t index) {
    const auto& records = directories();
    if (index < 0 || index >= static_cast<int64_t>(records.size())) return nullptr;
    return std::make_shared<ArchiveEntry>(shared_from_this(), records[index]);
}

std::shared_ptr<void> ArchiveReader::sharedRecordState(
    const ArchiveDirectoryInfo& record, const std::function<std::shared_ptr<void>()>& make) {
    const auto& records = directories();
    std::lock_guard lock(_sharedMutex);
    if (!_sharedOffsets) {
        std::unordered_map<uint64_t, int> seen;
        for (const auto& each : records) ++seen[each.relativeOffsetOfLocalHeader];
        std::erase_if(seen, [](const auto& item) { return item.second < 2; });
        _sharedOffsets = std::move(seen);
    }
    if (!_sharedOffsets->count(record.relativeOffsetOfLocalHeader)) return nullptr;
    auto& state = _sharedStates[{record.relativeOffsetOfLocalHeader, record.compressedSize,
                                 record.uncompressedSize}];
    if (!state) state = make();
    return state;
}

ArchiveIterator ArchiveReader::makeIterator() {
    return ArchiveIterator(shared_from_this());
}

ArchiveIterator::ArchiveIterator(std::shared_ptr<ArchiveReader> archive)
    : _archive(std::move(archive)), _count(_archive->directories().size()) {}

std::shared_ptr<ArchiveEntry> ArchiveIterator::next() {
    const auto& records = _archive->directories();
    if (_index >= _count || _index >= records.size()) return nullptr;
    return std::make_shared<ArchiveEntry>(_archive, records[_index++]);
}

}  // namespace gm::zip
