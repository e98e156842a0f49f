// SPDX-License-Identifier: MIT
#include "zip/archive_entry.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

#include "zip/archive_error.h"
#include "zip/compression_method.h"
#include "zip/file_reader.h"

namespace gm::zip {
namespace {

// Derives an entry's local header, data descriptor, kind and name on first use, and streams its
// content to a consumer. The derived members sit in caches behind one lock, which must be
// recursive because descInfo calls headerInfo and computeType calls fileName while it is held. The
// extracting methods meet in extractRange, which checks both headers, opens a reader at the first
// data byte and picks a path by the entry's kind. No entry lock is held while content is read. The
// async variants run the same calls on the file handler's queue and keep the entry alive through a
// shared pointer.
constexpr uint16_t kEncryptedFlag = 0x0001;
// With this bit set, the local header's CRC-32 is not compared with the central one, and descInfo
// looks for a descriptor behind the data.
constexpr uint16_t kDataDescriptorFlag = 0x0008;
// Sizes above this are refused before the casts to int64_t, which would otherwise turn them
// negative.
constexpr uint64_t kMaxSigned64 = uint64_t(INT64_MAX);
// Raw DEFLATE cannot expand its input by more than about 1032 to 1.
constexpr uint64_t kMaxDeflateRatio = 1032;

// Being noreturn, it lets callers dereference an optional right after a failed check without an
// else branch.
[[noreturn]] void fail(ArchiveError::Case value) {
    throw ArchiveError(value);
}

// Below this a buffer's pages are left to be touched one by one.
constexpr uint64_t kPopulateFrom = uint64_t(1) << 20;

// Makes the pages of a fresh buffer present in one call. Copying into pages that fault one at a
// time cost several times the copy itself (a page fault is dear on virtual machines), and a
// picture's entry is megabytes. A kernel without the call leaves them to fault as before.
void populatePages(uint8_t* at, uint64_t size) {
#ifdef MADV_POPULATE_WRITE
    // Only whole pages inside the buffer are populated: the start is rounded up and the end down,
    // since the edge pages may hold other heap data. With 4096-byte pages, a buffer at 5000 of
    // 1048576 bytes gives 8192 to 1052672. The mask relies on the page size being a power of two.
    if (size < kPopulateFrom) return;
    const long page = sysconf(_SC_PAGESIZE);
    if (page <= 0) return;
    const auto mask = static_cast<uintptr_t>(page) - 1;
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(at) + mask) & ~mask;
    const uintptr_t end = (reinterpret_cast<uintptr_t>(at) + size) & ~mask;
    // The result is ignored on purpose: after a failure the pages simply fault in when they are
    // written.
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
    (void)at;
    (void)size;
#endif
}

}  // namespace

ArchiveEntry::ArchiveEntry(std::shared_ptr<ArchiveReader> archive,
                           ArchiveDirectoryInfo directoryInfo)
    : _archive(std::move(archive)), _directoryInfo(std::move(directoryInfo)) {}

// An absent header is remembered too, so a failed lookup is not repeated. The flag is stored
// together with the value, so an exception from the archive leaves the member uncomputed and the
// next call tries again.
std::optional<ArchiveFileHeaderInfo> ArchiveEntry::headerInfo() {
    std::lock_guard lock(_mutex);
    if (!_headerInfo.computed) _headerInfo = {true, _archive->headerInfo(_directoryInfo)};
    return _headerInfo.value;
}

// Replaces the cached header only; a descriptor already located from the earlier header stays as
// it is.
void ArchiveEntry::setHeaderInfo(std::optional<ArchiveFileHeaderInfo> value) {
    std::lock_guard lock(_mutex);
    _headerInfo = {true, std::move(value)};
}

std::optional<ArchiveDataDescriptor> ArchiveEntry::descInfo() {
    std::lock_guard lock(_mutex);
    if (_descInfo.computed) return _descInfo.value;
    // Set before the early returns, so that each of them is remembered as "no descriptor" and the
    // header is not consulted again.
    _descInfo.computed = true;
    if ((_directoryInfo.generalPurposeBitFlag & kDataDescriptorFlag) == 0) return std::nullopt;
    const auto header = headerInfo();
    if (!header) return std::nullopt;
    // The descriptor follows the data: stored entries are as long as their content.
    const uint64_t size = _directoryInfo.compressionMethod == 0 ? _directoryInfo.uncompressedSize
                                                                : _directoryInfo.compressedSize;
    // Header end 45 and 100 data bytes put the descriptor at 145. Both numbers come from the
    // archive, so their sum is checked for wrapping round to a false position.
    uint64_t position = 0;
    if (__builtin_add_overflow(header->endOffset, size, &position)) return std::nullopt;
    // The two sizes in a descriptor are 4 or 8 bytes wide, and the record itself does not say
    // which, so the width is settled from the two headers.
    _descInfo.value = ArchiveDataDescriptor::read(*_archive->fileHandler(), position,
                                                  descriptorIsZIP64(_directoryInfo, *header));
    return _descInfo.value;
}

void ArchiveEntry::setDescInfo(std::optional<ArchiveDataDescriptor> value) {
    std::lock_guard lock(_mutex);
    _descInfo = {true, std::move(value)};
}

ArchiveEntry::DirectoryType ArchiveEntry::type() {
    std::lock_guard lock(_mutex);
    if (!_type.computed) _type = {true, computeType()};
    return _type.value;
}

void ArchiveEntry::setType(DirectoryType value) {
    std::lock_guard lock(_mutex);
    _type = {true, value};
}

std::string ArchiveEntry::fileName() {
    std::lock_guard lock(_mutex);
    if (!_fileName.computed) _fileName = {true, decodeEntryName(_directoryInfo)};
    return _fileName.value;
}

// A kind that was already computed from the old name's trailing slash is not computed again.
void ArchiveEntry::setFileName(std::string value) {
    std::lock_guard lock(_mutex);
    _fileName = {true, std::move(value)};
}

// A ZIP64 central record is taken at its word; otherwise a descriptor, if one is found, wins over
// the central size. The first call may therefore read from the file. The extraction methods do not
// use this value but the central record's.
uint64_t ArchiveEntry::uncompressedSize() {
    if (_directoryInfo.isZIP64) return _directoryInfo.uncompressedSize;
    const auto descriptor = descInfo();
    return descriptor ? descriptor->uncompressedSize : _directoryInfo.uncompressedSize;
}

// The high byte names the system and the low byte the format version: 0x031E gives 3, hence unix_.
// Systems not listed become unused, and their kind then rests on the name alone.
ArchiveEntry::OSType ArchiveEntry::osTypeOf(uint16_t versionMadeBy) {
    switch (versionMadeBy >> 8) {
        case 0:
            return OSType::msdos;
        case 3:
            return OSType::unix_;
        case 19:
            return OSType::osx;
        default:
            return OSType::unused;
    }
}

// Uses the virtual fileName, so a name set by hand counts here. For unix_ and osx the file type
// bits of the mode come first, and the trailing slash decides only when they name none of the
// three kinds.
ArchiveEntry::DirectoryType ArchiveEntry::computeType() {
    const std::string name = fileName();
    const bool nameIsDirectory = !name.empty() && name.back() == '/';
    const uint32_t attributes = _directoryInfo.externalFileAttributes;
    switch (osTypeOf(_directoryInfo.versionMadeBy)) {
        case OSType::msdos:
            // Attribute values 16 to 31: the directory bit and nothing above it.
            return nameIsDirectory || (attributes >> 4) == 1 ? DirectoryType::directory
                                                             : DirectoryType::file;
        case OSType::unix_:
        case OSType::osx:
            // The Unix mode fills the upper 16 bits: 0x81A40000 gives 0x81A4, masked to 0x8000, a
            // regular file.
            switch ((attributes >> 16) & 0xF000) {
                case 0x8000:
                    return DirectoryType::file;
                case 0x4000:
                    return DirectoryType::directory;
                case 0xA000:
                    return DirectoryType::symlink;
                default:
                    break;
            }
            [[fallthrough]];
        case OSType::unused:
            break;
    }
    return nameIsDirectory ? DirectoryType::directory : DirectoryType::file;
}

uint32_t ArchiveEntry::extract(int64_t bufferSize, bool skipCRC32, const Consumer& consumer,
                               uint64_t sizeCap) {
    return extractRange(0, bufferSize, skipCRC32, consumer, sizeCap);
}

void ArchiveEntry::extractFrom(uint64_t offset, int64_t bufferSize, const Consumer& consumer,
                               uint64_t sizeCap) {
    extractRange(offset, bufferSize, true, consumer, sizeCap);
}

uint32_t ArchiveEntry::extractRange(uint64_t from, int64_t bufferSize, bool skipCRC32,
                                    const Consumer& consumer, uint64_t sizeCap) {
    // Must come before the final comparison, which would otherwise set the CRC-32 of a part
    // against that of the whole entry.
    if (from > 0) skipCRC32 = true;
    if (bufferSize < 1) fail(ArchiveError::Case::invalidBufferSize);
    // Encrypted bytes are never handed out: no consumer can tell them from content.
    if (_directoryInfo.generalPurposeBitFlag & kEncryptedFlag)
        fail(ArchiveError::Case::encryptedEntry);
    const auto header = headerInfo();
    if (!header) fail(ArchiveError::Case::invalidLocalHeaderDataOffset);
    // The flag is tested in both records, since either one alone may carry it.
    if (header->generalPurposeBitFlag & kEncryptedFlag) fail(ArchiveError::Case::encryptedEntry);
    // A writer that appends a descriptor may not have known the CRC-32 when it wrote the local
    // header, so the two values need to agree only without one.
    const bool hasDescriptor = (_directoryInfo.generalPurposeBitFlag & kDataDescriptorFlag) != 0;
    if (!hasDescriptor && header->crc32 != _directoryInfo.crc32) {
        fail(ArchiveError::Case::invalidLocalHeaderDataOffset);
    }
    auto& handler = *_archive->fileHandler();
    // The header's end is where the data begin; being equal to the file length is allowed, as an
    // empty last entry needs no bytes.
    if (handler.length() < header->endOffset)
        fail(ArchiveError::Case::invalidLocalHeaderDataOffset);
    auto reader = handler.reader(header->endOffset);
    // What is not skipped in place is dropped as it comes.
    uint64_t skip = from;
    // Shares skip by reference with extractFile. From offset 150 with chunks of 100, the first
    // chunk is dropped and leaves 50, the second loses 50 bytes and passes on 50, and later ones
    // go through whole. A chunk that is dropped entirely does not reach the consumer.
    const Consumer dropFront = [&skip, &consumer](std::span<const uint8_t> chunk) {
        const uint64_t dropped = std::min<uint64_t>(skip, chunk.size());
        skip -= dropped;
        if (dropped < chunk.size()) consumer(chunk.subspan(dropped));
    };
    const Consumer& handOut = from == 0 ? consumer : dropFront;
    uint32_t crc = 0;
    switch (type()) {
        case DirectoryType::file:
            crc = extractFile(reader, *header, skip, bufferSize, skipCRC32, handOut, sizeCap);
            break;
        case DirectoryType::directory:
            // A directory yields one empty chunk and leaves crc at 0, so a checked extraction
            // passes only if the central record also says 0.
            handOut({});
            break;
        case DirectoryType::symlink:
            crc = extractSymlink(reader, *header, handOut, sizeCap);
            break;
    }
    if (!skipCRC32 && crc != _directoryInfo.crc32) fail(ArchiveError::Case::invalidCRC32);
    return crc;
}

uint32_t ArchiveEntry::extractFile(FileReader& reader, const ArchiveFileHeaderInfo& header,
                                   uint64_t& skip, int64_t bufferSize, bool skipCRC32,
                                   const Consumer& consumer, uint64_t sizeCap) {
    // The local header's method decides; the central record's plays no part.
    const auto method = compressionMethodFromRaw(header.compressionMethod);
    if (!method) fail(ArchiveError::Case::invalidCompressionMethod);
    const uint64_t declared = _directoryInfo.uncompressedSize;
    if (declared > sizeCap) fail(ArchiveError::Case::invalidEntrySize);
    if (*method == CompressionMethod::none) {
        if (declared > kMaxSigned64) fail(ArchiveError::Case::invalidEntrySize);
        // With 100 declared bytes, offset 30 seeks 30 ahead, brings skip to 0 and copies 70.
        // Offset 250 seeks to the end, leaves skip at 150 and copies nothing; the empty chunk that
        // store then sends stops in dropFront.
        const uint64_t start = std::min(skip, declared);
        skip -= start;
        reader.seek(reader.offset() + start);
        return ArchiveCompression::store(reader, declared - start, bufferSize, skipCRC32, consumer);
    }
    const uint64_t compressed = _directoryInfo.compressedSize;
    if (compressed > kMaxSigned64) fail(ArchiveError::Case::invalidEntrySize);
    // The declared size limits the whole decoded stream, including the front that dropFront
    // discards, so a stream cannot outgrow the size that was held against the cap.
    return ArchiveCompression::inflate(reader, static_cast<int64_t>(compressed), bufferSize,
                                       skipCRC32, consumer, declared);
}

uint32_t ArchiveEntry::extractSymlink(FileReader& reader, const ArchiveFileHeaderInfo& header,
                                      const Consumer& consumer, uint64_t sizeCap) {
    // The length is the local header's, so the cap is applied to that value here rather than to
    // the central size.
    if (header.compressedSize > kMaxSigned64 || header.compressedSize > sizeCap) {
        fail(ArchiveError::Case::invalidEntrySize);
    }
    const auto target = reader.readData(static_cast<int64_t>(header.compressedSize));
    if (!target) fail(ArchiveError::Case::invalidBufferSize);
    // A link's CRC-32 is always computed: it is tiny and held in one piece.
    const uint32_t crc = ArchiveCompression::crc32(*target, 0);
    consumer(*target);
    return crc;
}

// Keeps a false declared size from reserving more than the archive could yield. For method 8, 1000
// compressed bytes allow 1000 * 1032 + 1024 = 1033024 bytes, however much is declared. Other
// methods are bounded by the file length. It is only a reservation: the vector in data still grows
// if more arrives.
uint64_t ArchiveEntry::reservationFor(uint64_t declared) {
    const uint64_t length = _archive->fileHandler()->length();
    if (_directoryInfo.compressionMethod != 8) return std::min(declared, length);
    const uint64_t compressed = std::min(_directoryInfo.compressedSize, length);
    // Subtracting 1 from the quotient leaves room for 1032 more, so adding 1024 after the
    // multiplication cannot overflow.
    const uint64_t bound = compressed > UINT64_MAX / kMaxDeflateRatio - 1
                               ? UINT64_MAX
                               : compressed * kMaxDeflateRatio + 1024;
    return std::min(declared, bound);
}

Bytes ArchiveEntry::data(bool verifyCRC, uint64_t sizeCap) {
    const uint64_t declared = _directoryInfo.uncompressedSize;
    // Checked here as well as in extractFile, because the reservation below comes before extract
    // is called.
    if (declared > sizeCap) fail(ArchiveError::Case::invalidEntrySize);
    Bytes result;
    result.reserve(reservationFor(declared));
    // A stored entry's reservation is bounded by the file, so its pages are all written; a
    // deflated one's is only a bound on what its stream may give.
    if (_directoryInfo.compressionMethod == 0) populatePages(result.data(), result.capacity());
    extract(
        dataChunkSize, !verifyCRC,
        [&result](std::span<const uint8_t> chunk) {
            result.insert(result.end(), chunk.begin(), chunk.end());
        },
        sizeCap);
    return result;
}

// Uses the default size cap. The buffer is handed to onData while the handler is still locked, and
// the lock is released after the callback returns.
void ArchiveEntry::dataAsync(bool verifyCRC, DataCallback onData, ErrorCallback completion) {
    auto self = shared_from_this();
    auto handler = _archive->fileHandler();
    handler->perform(
        [self, verifyCRC, onData = std::move(onData)] {
            auto& fileHandler = *self->archive()->fileHandler();
            fileHandler.setLocked(true);
            Bytes bytes = self->data(verifyCRC);  // a failure leaves the handler locked
            if (onData) onData(std::move(bytes));
            fileHandler.setLocked(false);
        },
        [self, completion = std::move(completion)](std::exception_ptr error) {
            if (completion) completion(error);
            self->archive()->fileHandler()->setLocked(false);
        });
}

void ArchiveEntry::extractAsync(int64_t bufferSize, bool skipCRC32, Consumer consumer,
                                std::function<void()> onDone, ErrorCallback completion) {
    auto self = shared_from_this();
    auto handler = _archive->fileHandler();
    handler->perform(
        [self, bufferSize, skipCRC32, consumer = std::move(consumer), onDone = std::move(onDone)] {
            auto& fileHandler = *self->archive()->fileHandler();
            fileHandler.setLocked(true);
            try {
                self->extract(bufferSize, skipCRC32, consumer);
            } catch (...) {
                // This variant reports nothing but its end.
            }
            // Runs whether or not extract threw, so it marks the end and not success; errors of
            // the consumer end up in the catch above too.
            if (onDone) onDone();
            fileHandler.setLocked(false);
        },
        [self, completion = std::move(completion)](std::exception_ptr error) {
            if (completion) completion(error);
            self->archive()->fileHandler()->setLocked(false);
        });
}

bool ArchiveEntry::isEqual(ArchiveEntry& other) {
    if (_directoryInfo.fileNameData != other._directoryInfo.fileNameData) return false;
    if (_directoryInfo.relativeOffsetOfLocalHeader !=
        other._directoryInfo.relativeOffsetOfLocalHeader) {
        return false;
    }
    // Each call takes and releases its own entry's lock, so two locks are not held at once here
    // and comparing in both directions cannot deadlock. Two entries that both lack a local header
    // count as equal.
    const auto mine = headerInfo();
    const auto theirs = other.headerInfo();
    if (!mine || !theirs) return !mine && !theirs;
    return mine->crc32 == theirs->crc32;
}

std::optional<ArchiveEntry::DirectoryType> directoryTypeFromRaw(int raw) {
    // The bounds follow the enumerators 0 to 2 and must move with them, since the cast itself
    // checks nothing.
    if (raw < 0 || raw > 2) return std::nullopt;
    return static_cast<ArchiveEntry::DirectoryType>(raw);
}

}  // namespace gm::zip
