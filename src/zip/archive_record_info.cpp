// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cstring>

#include "zip/archive_records.h"

namespace gm::zip {
namespace {

// Builds the value byte by byte, so neither the host's byte order nor the alignment of `bytes`
// matters: 50 4b 05 06 gives 0x06054b50.
uint32_t littleEndian32(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
           uint32_t(bytes[3]) << 24;
}

// Position of the end record nearest the end of the file. Only the last 65,557 bytes can hold
// it, so they are read in one buffer and searched backwards; a record at position 0 never counts.
std::optional<uint64_t> findEndRecord(FileHandler& handler) {
    const uint64_t length = handler.length();
    if (length < kEndOfCentralDirectorySize) return std::nullopt;
    // A 100-byte file is searched whole from 0; a 100,000-byte file is searched from 34,443, its
    // last 65,557 bytes.
    const uint64_t window = std::min(length, kEndOfCentralDirectorySearchSize);
    const uint64_t start = length - window;
    auto reader = handler.reader(start);
    const auto tail = reader.readData(static_cast<int64_t>(window));
    if (!tail || tail->size() != window) return std::nullopt;
    // The first candidate leaves exactly 22 bytes for the fixed record, so the four-byte compare
    // stays inside the buffer. The test comes before the decrement, which lets the unsigned `i`
    // reach 0 and stop: a window of 100 tries 78 down to 0.
    for (uint64_t i = window - kEndOfCentralDirectorySize + 1; i-- > 0;) {
        if (start + i == 0) break;
        if (littleEndian32(tail->data() + i) == kEndOfCentralDirectorySignature) return start + i;
    }
    return std::nullopt;
}

// Expects the cursor just past the ZIP64 signature. Each read advances it, so the calls must stay
// in the order the fields have in the file.
void readZip64Form(FileReader& reader, ArchiveRecordInfo& info) {
    info.isZIP64 = true;
    info.sizeOfZIP64EndOfCentralDirectoryRecord = reader.readUInt64();
    info.versionMadeBy = reader.readUInt16();
    info.versionNeededToExtract = reader.readUInt16();
    info.numberOfDisk = reader.readUInt32();
    info.numberOfDiskStart = reader.readUInt32();
    info.totalNumberOfEntriesOnDisk = reader.readUInt64();
    info.totalNumberOfEntriesInCentralDirectory = reader.readUInt64();
    info.sizeOfCentralDirectory = reader.readUInt64();
    info.offsetToStartOfCentralDirectory = reader.readUInt64();
    reader.readUInt32();  // the locator's signature is not compared
    info.numberOfDiskWithZIP64EOCDRecordStart = reader.readUInt32();
    info.relativeOffsetOfZIP64EOCDRecord = reader.readUInt64();
    info.totalNumberOfDisk = reader.readUInt32();
    // The 56-byte record and the 20-byte locator are consumed here, which puts the cursor on the
    // classic end record. Its comment length sits 20 bytes in, and the fields before it are
    // skipped because the ZIP64 values replace them.
    reader.seek(reader.offset() + 20);
    info.zipFileCommentLength = reader.readUInt16();
}

// Expects the cursor just past the end record's signature. The 16- and 32-bit values are widened
// into the shared fields, and those only the ZIP64 form has keep their zeros.
void readClassicForm(FileReader& reader, ArchiveRecordInfo& info) {
    info.numberOfDisk = reader.readUInt16();
    info.numberOfDiskStart = reader.readUInt16();
    info.totalNumberOfEntriesOnDisk = reader.readUInt16();
    info.totalNumberOfEntriesInCentralDirectory = reader.readUInt16();
    info.sizeOfCentralDirectory = reader.readUInt32();
    info.offsetToStartOfCentralDirectory = reader.readUInt32();
    info.zipFileCommentLength = reader.readUInt16();
}

std::optional<ArchiveRecordInfo> readEndRecord(FileHandler& handler) {
    const auto position = findEndRecord(handler);
    if (!position) return std::nullopt;
    const uint64_t x = *position;
    ArchiveRecordInfo info;
    // Set the same way for both forms: `findBytesInFront` subtracts the 22 bytes again to learn
    // where the end record begins.
    info.zipFileCommentIndex = x + kEndOfCentralDirectorySize;
    auto reader = handler.reader(x);
    // The ZIP64 record is looked for only where it ends right at its locator, 76 bytes back.
    if (x >= kZip64RecordAndLocatorSize) {
        reader.seek(x - kZip64RecordAndLocatorSize);
        if (reader.readUInt32() == kZip64EndOfCentralDirectorySignature) {
            readZip64Form(reader, info);
            return info;
        }
    }
    // The probe above may have moved the cursor, so it is placed anew, past the signature
    // `findEndRecord` has already matched.
    reader.seek(x + 4);
    readClassicForm(reader, info);
    return info;
}

}  // namespace

// An end equal to `length` is refused: with a length of 100, 46 bytes fit at 53 but not at 54.
bool fitsBefore(uint64_t offset, uint64_t size, uint64_t length) {
    uint64_t end = 0;
    return !__builtin_add_overflow(offset, size, &end) && end < length;
}

// A failed file read becomes the same empty result as a missing end record; other exceptions pass
// through.
std::optional<ArchiveRecordInfo> ArchiveRecordInfo::read(FileHandler& handler) {
    try {
        return readEndRecord(handler);
    } catch (const FileHandler::FileError&) {
        return std::nullopt;
    }
}

}  // namespace gm::zip
