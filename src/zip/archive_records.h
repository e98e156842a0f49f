// SPDX-License-Identifier: MIT
#pragma once

// The zip records this reader understands, as parsed values with their positions in the file,
// and the readers that find, check and parse them. A reader gives a complete value or none and
// never says why. Readers take their own cursor, so they may run on any thread at any time.

#include <cstdint>
#include <optional>

#include "zip/file_reader.h"

namespace gm::zip {

inline constexpr uint32_t kEndOfCentralDirectorySignature = 0x06054b50;
inline constexpr uint32_t kZip64EndOfCentralDirectorySignature = 0x06064b50;
inline constexpr uint32_t kCentralDirectorySignature = 0x02014b50;
inline constexpr uint32_t kLocalFileHeaderSignature = 0x04034b50;
inline constexpr uint32_t kDataDescriptorSignature = 0x08074b50;
inline constexpr uint64_t kEndOfCentralDirectorySize = 22;
inline constexpr uint64_t kZip64RecordAndLocatorSize = 76;
inline constexpr uint64_t kCentralDirectoryFixedSize = 46;
inline constexpr uint64_t kLocalFileHeaderFixedSize = 30;
// The end record plus the longest archive comment: where the end record must start.
inline constexpr uint64_t kEndOfCentralDirectorySearchSize = 22 + 65535;

// The end of central directory, merged with the ZIP64 record and its locator when present.
struct ArchiveRecordInfo {
    bool isZIP64 = false;
    uint64_t zipFileCommentIndex = 0;
    uint64_t sizeOfZIP64EndOfCentralDirectoryRecord = 0;
    uint16_t versionMadeBy = 0;
    uint16_t versionNeededToExtract = 0;
    uint32_t numberOfDisk = 0;
    uint32_t numberOfDiskStart = 0;
    uint64_t totalNumberOfEntriesOnDisk = 0;
    uint64_t totalNumberOfEntriesInCentralDirectory = 0;
    uint64_t sizeOfCentralDirectory = 0;
    uint64_t offsetToStartOfCentralDirectory = 0;
    uint32_t numberOfDiskWithZIP64EOCDRecordStart = 0;
    uint64_t relativeOffsetOfZIP64EOCDRecord = 0;
    uint32_t totalNumberOfDisk = 0;
    uint16_t zipFileCommentLength = 0;

    static std::optional<ArchiveRecordInfo> read(FileHandler& handler);
};

// One central directory file header.
struct ArchiveDirectoryInfo {
    uint64_t startOffset = 0;
    uint64_t endOffset = 0;
    bool isZIP64 = false;
    uint16_t versionMadeBy = 0;
    uint16_t versionNeededToExtract = 0;
    uint16_t generalPurposeBitFlag = 0;
    uint16_t compressionMethod = 0;
    uint16_t lastModFileTime = 0;
    uint16_t lastModFileDate = 0;
    uint32_t crc32 = 0;
    uint64_t compressedSize = 0;
    uint64_t uncompressedSize = 0;
    uint16_t fileNameLength = 0;
    uint16_t extraFieldLength = 0;
    uint16_t fileCommentLength = 0;
    uint32_t diskNumberStart = 0;
    uint16_t internalFileAttributes = 0;
    uint32_t externalFileAttributes = 0;
    uint64_t relativeOffsetOfLocalHeader = 0;
    Bytes fileNameData;
    std::optional<Bytes> fileCommentData;

    static std::optional<ArchiveDirectoryInfo> read(FileHandler& handler, uint64_t offset);
    // The same through a cursor the caller keeps, so that a walk over the directory reads it
    // through one read-ahead buffer.
    static std::optional<ArchiveDirectoryInfo> read(FileReader& reader, uint64_t offset);
};

// One local file header; `endOffset` is the first byte of the entry's data.
struct ArchiveFileHeaderInfo {
    uint64_t startOffset = 0;
    uint64_t endOffset = 0;
    uint16_t versionNeededToExtract = 0;
    uint16_t generalPurposeBitFlag = 0;
    uint16_t compressionMethod = 0;
    uint16_t lastModFileTime = 0;
    uint16_t lastModFileDate = 0;
    uint32_t crc32 = 0;
    uint64_t compressedSize = 0;
    uint64_t uncompressedSize = 0;
    uint16_t fileNameLength = 0;
    uint16_t extraFieldLength = 0;
    Bytes fileNameData;
    // The extra field holds a ZIP64 block, which makes the entry's data descriptor the 24-byte
    // form even when the central record has none (streaming writers add it only here).
    bool isZIP64 = false;

    static std::optional<ArchiveFileHeaderInfo> read(FileHandler& handler, uint64_t offset);
};

// The data descriptor that follows an entry's data when flag bit 3 is set; `isZIP64` selects the
// 24-byte form (see `descriptorIsZIP64`).
struct ArchiveDataDescriptor {
    uint64_t startOffset = 0;
    uint64_t endOffset = 0;
    uint32_t crc32 = 0;
    uint64_t compressedSize = 0;
    uint64_t uncompressedSize = 0;

    static std::optional<ArchiveDataDescriptor> read(FileHandler& handler, uint64_t offset,
                                                     bool isZIP64);
};

// Whether an entry's data descriptor has 64-bit sizes: its central record is ZIP64, or its local
// header carries a ZIP64 block.
inline bool descriptorIsZIP64(const ArchiveDirectoryInfo& record,
                              const ArchiveFileHeaderInfo& header) {
    return record.isZIP64 || header.isZIP64;
}

// True when `offset` + `size` lies strictly before `length`, without overflow.
bool fitsBefore(uint64_t offset, uint64_t size, uint64_t length);

}  // namespace gm::zip
