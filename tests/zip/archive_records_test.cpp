// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "zip/archive_records.h"
#include "zip/zip_builder.h"

namespace gm::zip {
namespace {

using namespace testing;

// Checks the parsers of the single ZIP records: the end record with its ZIP64 form, the central
// and local headers and the data descriptor. The fixture's open puts bytes into a temporary file
// and returns a FileHandler, from which each parser's static read takes its record, giving no
// value when the record is not acceptable. Archives from buildArchive come with offsets that serve
// as expected positions, while ByteWriter lays out by hand the records that need unusual field
// values.
class ArchiveRecordsTest : public ::testing::Test {
  protected:
    std::shared_ptr<FileHandler> open(const Bytes& bytes) {
        return FileHandler::open(dir.write("a" + std::to_string(++files) + ".zip", bytes));
    }
    TempDir dir;
    int files = 0;
};

ArchiveSpec oneEntry(std::string comment = "") {
    ArchiveSpec spec;
    spec.entries.push_back({.name = "a.txt", .content = bytesOf("hello")});
    spec.comment = std::move(comment);
    return spec;
}

TEST_F(ArchiveRecordsTest, EndRecordWithACommentIsFoundBeforeIt) {
    const auto built = buildArchive(oneEntry("0123456789"));
    const auto info = ArchiveRecordInfo::read(*open(built.bytes));
    ASSERT_TRUE(info);
    // The fixed part of the end record takes 22 bytes and the comment 10, which makes 32.
    EXPECT_EQ(built.bytes.size() - built.endRecordOffset, 32u);
    EXPECT_FALSE(info->isZIP64);
    EXPECT_EQ(info->zipFileCommentLength, 10);
    EXPECT_EQ(info->zipFileCommentIndex, built.endRecordOffset + 22);
    EXPECT_EQ(info->totalNumberOfEntriesInCentralDirectory, 1u);
    EXPECT_EQ(info->offsetToStartOfCentralDirectory, built.centralOffset);
    EXPECT_EQ(info->sizeOfCentralDirectory, built.endRecordOffset - built.centralOffset);
}

TEST_F(ArchiveRecordsTest, CommentHoldingTheSignatureMakesTheNearestMatchWin) {
    // The comment holds a complete fake end record; it lies nearer the end and wins.
    ByteWriter fake;
    // These fields add up to a full 22-byte end record that claims 7 entries and a comment of
    // length 0. Its comment index is therefore the end of the file, which tells it apart from the
    // real record with its 1 entry.
    fake.u32(0x06054b50).u16(0).u16(0).u16(7).u16(7).u32(0).u32(0).u16(0);
    const std::string comment(fake.data().begin(), fake.data().end());
    const auto built = buildArchive(oneEntry(comment));
    const auto info = ArchiveRecordInfo::read(*open(built.bytes));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->zipFileCommentIndex, built.bytes.size());
    EXPECT_EQ(info->totalNumberOfEntriesInCentralDirectory, 7u);
}

TEST_F(ArchiveRecordsTest, TinyFilesAndEmptyArchivesAreNoArchives) {
    // One byte less than the smallest end record.
    EXPECT_FALSE(ArchiveRecordInfo::read(*open(Bytes(21, 0))));
    ByteWriter onlyEnd;
    // An end record without entries is a whole empty archive of exactly 22 bytes, and it still
    // yields no value.
    onlyEnd.u32(0x06054b50).u16(0).u16(0).u16(0).u16(0).u32(0).u32(0).u16(0);
    EXPECT_FALSE(ArchiveRecordInfo::read(*open(onlyEnd.data())));
    EXPECT_FALSE(ArchiveRecordInfo::read(*open(Bytes(5000, 'x'))));
}

TEST_F(ArchiveRecordsTest, EndRecordFurtherBackThanTheLongestCommentIsNotFound) {
    auto built = buildArchive(oneEntry());
    Bytes padded = built.bytes;
    // The comment length is a 16-bit field, so an end record can start at most 22 + 65535 = 65557
    // bytes before the end of the file. This padding puts it at 65558.
    padded.insert(padded.end(), 65536, 0);  // more than a comment can hold
    EXPECT_FALSE(ArchiveRecordInfo::read(*open(padded)));
    // One padding byte less brings the record back to the furthest place searched. It is accepted
    // although its own comment length says 0.
    padded.resize(built.bytes.size() + 65535);
    EXPECT_TRUE(ArchiveRecordInfo::read(*open(padded)));
}

TEST_F(ArchiveRecordsTest, Zip64EndRecordReplacesTheMarkedFields) {
    auto spec = oneEntry();
    spec.zip64End = true;
    const auto built = buildArchive(spec);
    const auto info = ArchiveRecordInfo::read(*open(built.bytes));
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->isZIP64);
    // The size field leaves out the signature and itself, 12 bytes together, so the 56-byte record
    // states 44.
    EXPECT_EQ(info->sizeOfZIP64EndOfCentralDirectoryRecord, 44u);
    EXPECT_EQ(info->versionMadeBy, 0x032D);
    EXPECT_EQ(info->versionNeededToExtract, 45);
    EXPECT_EQ(info->totalNumberOfEntriesOnDisk, 1u);
    EXPECT_EQ(info->totalNumberOfEntriesInCentralDirectory, 1u);
    EXPECT_EQ(info->offsetToStartOfCentralDirectory, built.centralOffset);
    // The 56-byte ZIP64 record and its 20-byte locator lie directly before the end record, hence
    // 76.
    EXPECT_EQ(info->relativeOffsetOfZIP64EOCDRecord, built.endRecordOffset - 76);
    EXPECT_EQ(info->totalNumberOfDisk, 1u);
    EXPECT_EQ(info->zipFileCommentIndex, built.endRecordOffset + 22);
}

struct VersionCase {
    uint16_t versionNeeded;
    bool isZIP64;
};

TEST_F(ArchiveRecordsTest, VersionNeededMarksZip64WithoutExtraField) {
    // Only the low byte counts as the version: 0x032D has 45 there and marks ZIP64, while 0x0314
    // has 20 and does not, although the whole number, 788, is far above 45.
    for (const auto& [version, zip64] : {VersionCase{45, true}, VersionCase{20, false},
                                         VersionCase{0x032D, true}, VersionCase{0x0314, false}}) {
        ArchiveSpec spec = oneEntry();
        spec.entries[0].versionNeeded = version;
        const auto built = buildArchive(spec);
        const auto record = ArchiveDirectoryInfo::read(*open(built.bytes), built.centralOffset);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->isZIP64, zip64) << version;
    }
}

TEST_F(ArchiveRecordsTest, OtherExtraBlocksAreSkippedBeforeTheZip64Block) {
    ArchiveSpec spec = oneEntry();
    spec.entries[0].zip64 = true;
    ByteWriter prefix;
    // Two foreign blocks, each an id, a size and that many bytes: 4 + 5 and 4 + 3, so 16 bytes to
    // step over. A walk that ignored the sizes would miss the ZIP64 block behind them.
    prefix.u16(0x5455).u16(5).u32(0).bytes({0}).u16(0x7875).u16(3).bytes({1, 2, 3});
    spec.entries[0].centralExtraPrefix = prefix.data();
    const auto built = buildArchive(spec);
    const auto record = ArchiveDirectoryInfo::read(*open(built.bytes), built.centralOffset);
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->isZIP64);
    EXPECT_EQ(record->uncompressedSize, 5u);
    EXPECT_EQ(record->compressedSize, 5u);
    EXPECT_EQ(record->relativeOffsetOfLocalHeader, 0u);
    // With a single record the directory ends where the end record starts, so this offset is right
    // only if the whole extra field is counted.
    EXPECT_EQ(record->endOffset, built.endRecordOffset);
    EXPECT_EQ(record->startOffset, built.centralOffset);
}

// A central header by hand: only the compressed size carries the marker.
Bytes centralWithMarkedCompressedSize() {
    ByteWriter out;
    out.u32(0x02014b50).u16(0x0314).u16(20).u16(0).u16(0).u16(0).u16(0).u32(0);
    // The compressed size is the marker 0xFFFFFFFF and the uncompressed size a plain 1234; the
    // name has 1 byte and the extra field 12.
    out.u32(0xFFFFFFFF).u32(1234).u16(1).u16(12).u16(0).u16(0).u16(0).u32(0).u32(0);
    // The ZIP64 block has id 1 and 8 bytes of content, so it carries a single value. The
    // uncompressed size would come first if it were marked, so a parser that ignored the markers
    // would give this value to the wrong field.
    out.text("n").u16(1).u16(8).u64(0x1122334455);
    out.bytes(Bytes(8, 0));  // room after the record
    return out.data();
}

TEST_F(ArchiveRecordsTest, Zip64BlockFillsOnlyTheMarkedFields) {
    const auto record = ArchiveDirectoryInfo::read(*open(centralWithMarkedCompressedSize()), 0);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->compressedSize, 0x1122334455u);
    EXPECT_EQ(record->uncompressedSize, 1234u);
    EXPECT_EQ(record->endOffset, 46u + 1 + 12);
}

TEST_F(ArchiveRecordsTest, NamelessHeadersAreNone) {
    ArchiveSpec spec = oneEntry();
    // An empty name alone must make both parsers refuse, though the signatures and the rest of the
    // headers are in place.
    spec.entries[0].name = "";
    const auto built = buildArchive(spec);
    auto handler = open(built.bytes);
    EXPECT_FALSE(ArchiveDirectoryInfo::read(*handler, built.centralOffset));
    EXPECT_FALSE(ArchiveFileHeaderInfo::read(*handler, 0));
}

TEST_F(ArchiveRecordsTest, FixedPartMustEndBeforeTheEndOfTheFile) {
    Bytes bytes = centralWithMarkedCompressedSize();
    // The fixed part is 46 bytes long and now ends exactly at the end of the file, which is
    // refused. One more byte is enough, even with the extra field cut off.
    bytes.resize(46);
    EXPECT_FALSE(ArchiveDirectoryInfo::read(*open(bytes), 0));
    bytes.push_back('n');
    EXPECT_TRUE(ArchiveDirectoryInfo::read(*open(bytes), 0));
    // Adding 46 to this offset wraps around to 35, which would look like a place inside the
    // 47-byte file.
    EXPECT_FALSE(ArchiveDirectoryInfo::read(*open(bytes), UINT64_MAX - 10));
    EXPECT_FALSE(ArchiveDirectoryInfo::read(*open(bytes), 1));  // no signature there
}

TEST_F(ArchiveRecordsTest, ExtraFieldRunningPastTheEndStopsTheWalk) {
    ByteWriter out;
    out.u32(0x02014b50).u16(0x0314).u16(20).u16(0).u16(0).u16(0).u16(0).u32(0);
    out.u32(5).u32(5).u16(1).u16(60000).u16(0).u16(0).u16(0).u32(0).u32(0);
    // The first block claims 65535 bytes in a file of 55, so the walk has to stop there and never
    // gets to the second.
    out.text("n").u16(0x9999).u16(0xFFFF).u16(0x9999).u16(2);
    const auto record = ArchiveDirectoryInfo::read(*open(out.data()), 0);
    ASSERT_TRUE(record);
    EXPECT_FALSE(record->isZIP64);
    // The end offset comes from the declared lengths alone and may lie beyond the file, here at
    // 60047.
    EXPECT_EQ(record->endOffset, 46u + 1 + 60000);
}

TEST_F(ArchiveRecordsTest, LocalHeaderEndsAtTheFirstDataByte) {
    ArchiveSpec spec = oneEntry();
    spec.entries.push_back({.name = "big", .content = Bytes(70, 'b'), .zip64 = true});
    const auto built = buildArchive(spec);
    auto handler = open(built.bytes);
    const auto local = ArchiveFileHeaderInfo::read(*handler, built.localOffsets[1]);
    ASSERT_TRUE(local);
    EXPECT_EQ(local->endOffset, built.dataOffsets[1]);
    EXPECT_EQ(local->uncompressedSize, 70u);
    EXPECT_EQ(local->compressedSize, 70u);
    EXPECT_EQ(local->fileNameData, bytesOf("big"));
    // A central header starts at this offset, and its signature differs from that of a local
    // header.
    EXPECT_FALSE(ArchiveFileHeaderInfo::read(*handler, built.centralOffset));
}

TEST_F(ArchiveRecordsTest, DataDescriptorNeedsItsSignatureAndRoomAfterIt) {
    ArchiveSpec spec = oneEntry();
    spec.entries[0].dataDescriptor = true;
    const auto built = buildArchive(spec);
    auto handler = open(built.bytes);
    // The entry is stored, so its descriptor begins right after the 5 bytes of "hello".
    const uint64_t at = built.dataOffsets[0] + 5;
    const auto descriptor = ArchiveDataDescriptor::read(*handler, at, false);
    ASSERT_TRUE(descriptor);
    EXPECT_EQ(descriptor->crc32, crcOf(bytesOf("hello")));
    EXPECT_EQ(descriptor->uncompressedSize, 5u);
    // Signature, CRC and two 32-bit sizes take 4 bytes each, 16 in all.
    EXPECT_EQ(descriptor->endOffset, at + 16);
    EXPECT_FALSE(ArchiveDataDescriptor::read(*handler, at + 1, false));
    // Sixteen bytes that end exactly at the end of the file are not enough.
    Bytes cut(built.bytes.begin(), built.bytes.begin() + static_cast<long>(at + 16));
    EXPECT_FALSE(ArchiveDataDescriptor::read(*open(cut), at, false));
    cut.push_back(0);
    EXPECT_TRUE(ArchiveDataDescriptor::read(*open(cut), at, false));
}

}  // namespace
}  // namespace gm::zip
