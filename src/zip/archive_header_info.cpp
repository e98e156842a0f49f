// SPDX-License-Identifier: MIT
#include "zip/archive_records.h"

namespace gm::zip {
namespace {

// Parses three kinds of zip record, the central directory record, the local header and the data
// descriptor, from a given file offset. Each parser checks that the fixed part fits, checks the
// signature, then reads fields in their stored order through a reader whose cursor moves with
// every read, so no read may be reordered or left out. ZIP64 values replace the 32-bit ones
// afterwards. The public read functions turn a file error into an absent result, the same answer
// as for a wrong signature.
constexpr uint16_t kZip64ExtraFieldId = 1;
// A field holding this value, or the 16-bit one below for the disk number, has its real value in
// the ZIP64 block.
constexpr uint32_t kMarker32 = 0xFFFFFFFF;
constexpr uint16_t kMarker16 = 0xFFFF;

// The header fields that a ZIP64 extra block may replace; the two offsets exist only centrally.
struct Zip64Fields {
    // These point into the record being filled, so values are replaced in place; the two that
    // default to null are left out for local headers.
    uint64_t* uncompressedSize;
    uint64_t* compressedSize;
    uint64_t* localHeaderOffset = nullptr;
    uint32_t* diskNumberStart = nullptr;
};

// The block holds values only for the fields that carry a marker, in this fixed order. If only the
// uncompressed size is marked, the first 8 bytes belong to it and the compressed size keeps its
// 32-bit value.
void readZip64Values(FileReader& reader, const Zip64Fields& fields) {
    if (*fields.uncompressedSize == kMarker32) *fields.uncompressedSize = reader.readUInt64();
    if (*fields.compressedSize == kMarker32) *fields.compressedSize = reader.readUInt64();
    if (fields.localHeaderOffset && *fields.localHeaderOffset == kMarker32) {
        *fields.localHeaderOffset = reader.readUInt64();
    }
    if (fields.diskNumberStart && *fields.diskNumberStart == kMarker16) {
        *fields.diskNumberStart = reader.readUInt32();
    }
}

// Walks the extra blocks up to the ZIP64 one and leaves the cursor after the whole field. Each
// step reads at least one byte or stops at the end of the file, so the walk always ends.
bool walkExtraField(FileReader& reader, uint16_t extraLength, const Zip64Fields& fields) {
    const uint64_t end = reader.offset() + extraLength;
    const uint64_t length = reader.handler().length();
    bool found = false;
    while (reader.offset() < end && reader.offset() < length) {
        const uint16_t id = reader.readUInt16();
        const uint16_t size = reader.readUInt16();
        if (id == kZip64ExtraFieldId) {
            readZip64Values(reader, fields);
            found = true;
            break;
        }
        // Steps over a foreign block: at offset 100, a 4-byte block header and size 5 lead to 109,
        // where the next block starts.
        reader.move(size);
    }
    // Needed on every way out of the loop: a block may be left half read or claim more than the
    // field holds, and what follows is found from this position.
    reader.seek(end);
    return found;
}

// Expects the cursor just behind the signature. Sizes and the header offset are read as 32 bits
// into 64-bit fields, which leaves room for walkExtraField to widen them.
void readCentralFixedPart(FileReader& reader, ArchiveDirectoryInfo& info) {
    info.versionMadeBy = reader.readUInt16();
    info.versionNeededToExtract = reader.readUInt16();
    info.generalPurposeBitFlag = reader.readUInt16();
    info.compressionMethod = reader.readUInt16();
    info.lastModFileTime = reader.readUInt16();
    info.lastModFileDate = reader.readUInt16();
    info.crc32 = reader.readUInt32();
    info.compressedSize = reader.readUInt32();
    info.uncompressedSize = reader.readUInt32();
    info.fileNameLength = reader.readUInt16();
    info.extraFieldLength = reader.readUInt16();
    info.fileCommentLength = reader.readUInt16();
    info.diskNumberStart = reader.readUInt16();
    info.internalFileAttributes = reader.readUInt16();
    info.externalFileAttributes = reader.readUInt32();
    info.relativeOffsetOfLocalHeader = reader.readUInt32();
}

std::optional<ArchiveDirectoryInfo> readCentral(FileReader& reader, uint64_t offset) {
    if (!fitsBefore(offset, kCentralDirectoryFixedSize, reader.handler().length())) return {};
    reader.seek(offset);
    if (reader.readUInt32() != kCentralDirectorySignature) return std::nullopt;
    ArchiveDirectoryInfo info;
    readCentralFixedPart(reader, info);
    auto name = reader.readData(info.fileNameLength);
    if (!name) return std::nullopt;
    info.fileNameData = std::move(*name);
    if (info.extraFieldLength == 0) {
        // Without extra blocks, format version 4.5 (low byte only) is what marks ZIP64.
        info.isZIP64 = (info.versionNeededToExtract & 0xFF) >= 45;
    } else {
        info.isZIP64 = walkExtraField(reader, info.extraFieldLength,
                                      {&info.uncompressedSize, &info.compressedSize,
                                       &info.relativeOffsetOfLocalHeader, &info.diskNumberStart});
    }
    // The comment lies behind the extra field, so it can be read only after that has been passed.
    // An absent result is not tested here, while an absent name rejects the record.
    if (info.fileCommentLength > 0) info.fileCommentData = reader.readData(info.fileCommentLength);
    info.startOffset = offset;
    // Having passed name, extra field and comment, the cursor stands just behind this record.
    info.endOffset = reader.offset();
    return info;
}

void readLocalFixedPart(FileReader& reader, ArchiveFileHeaderInfo& info) {
    info.versionNeededToExtract = reader.readUInt16();
    info.generalPurposeBitFlag = reader.readUInt16();
    info.compressionMethod = reader.readUInt16();
    info.lastModFileTime = reader.readUInt16();
    info.lastModFileDate = reader.readUInt16();
    info.crc32 = reader.readUInt32();
    info.compressedSize = reader.readUInt32();
    info.uncompressedSize = reader.readUInt32();
    info.fileNameLength = reader.readUInt16();
    info.extraFieldLength = reader.readUInt16();
}

// Here endOffset is the first byte of the entry's data, the position from which ArchiveEntry
// extracts and from which it reckons the descriptor's place.
std::optional<ArchiveFileHeaderInfo> readLocal(FileHandler& handler, uint64_t offset) {
    if (!fitsBefore(offset, kLocalFileHeaderFixedSize, handler.length())) return std::nullopt;
    auto reader = handler.reader(offset);
    if (reader.readUInt32() != kLocalFileHeaderSignature) return std::nullopt;
    ArchiveFileHeaderInfo info;
    readLocalFixedPart(reader, info);
    auto name = reader.readData(info.fileNameLength);
    if (!name) return std::nullopt;
    info.fileNameData = std::move(*name);
    if (info.extraFieldLength > 0) {
        info.isZIP64 = walkExtraField(reader, info.extraFieldLength,
                                      {&info.uncompressedSize, &info.compressedSize});
    }
    info.startOffset = offset;
    info.endOffset = reader.offset();
    return info;
}

std::optional<ArchiveDataDescriptor> readDescriptor(FileHandler& handler, uint64_t offset,
                                                    bool isZIP64) {
    // Signature and CRC-32 take 4 bytes each, and the two sizes 8 or 4 each: 8 + 16 = 24 or 8 + 8
    // = 16.
    if (!fitsBefore(offset, isZIP64 ? 24 : 16, handler.length())) return std::nullopt;
    auto reader = handler.reader(offset);
    // The signature is required; a descriptor written without one is reported as absent.
    if (reader.readUInt32() != kDataDescriptorSignature) return std::nullopt;
    ArchiveDataDescriptor info;
    info.crc32 = reader.readUInt32();
    info.compressedSize = isZIP64 ? reader.readUInt64() : reader.readUInt32();
    info.uncompressedSize = isZIP64 ? reader.readUInt64() : reader.readUInt32();
    info.startOffset = offset;
    info.endOffset = reader.offset();
    return info;
}

}  // namespace

std::optional<ArchiveDirectoryInfo> ArchiveDirectoryInfo::read(FileHandler& handler,
                                                               uint64_t offset) {
    // Tested before a reader is opened at the offset; readCentral tests again for callers that
    // bring their own reader.
    if (!fitsBefore(offset, kCentralDirectoryFixedSize, handler.length())) return std::nullopt;
    auto reader = handler.reader(offset);
    return read(reader, offset);
}

// Seeks to the offset itself, so the reader's earlier position does not matter, and one reader can
// serve many records. On success it is left at the record's end.
std::optional<ArchiveDirectoryInfo> ArchiveDirectoryInfo::read(FileReader& reader,
                                                               uint64_t offset) {
    try {
        return readCentral(reader, offset);
    } catch (const FileHandler::FileError&) {
        // Only file errors become an absent record; other exceptions, such as a failed allocation,
        // pass through to the caller.
        return std::nullopt;
    }
}

std::optional<ArchiveFileHeaderInfo> ArchiveFileHeaderInfo::read(FileHandler& handler,
                                                                 uint64_t offset) {
    try {
        return readLocal(handler, offset);
    } catch (const FileHandler::FileError&) {
        return std::nullopt;
    }
}

std::optional<ArchiveDataDescriptor> ArchiveDataDescriptor::read(FileHandler& handler,
                                                                 uint64_t offset, bool isZIP64) {
    try {
        return readDescriptor(handler, offset, isZIP64);
    } catch (const FileHandler::FileError&) {
        return std::nullopt;
    }
}

}  // namespace gm::zip
