// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <atomic>

#include "platform/dispatch/dispatch.h"
#include "zip/archive_entry.h"
#include "zip/archive_reader.h"
#include "zip/compression_method.h"
#include "zip/zip_builder.h"

namespace gm::zip {
namespace {

using namespace testing;

// Builds small archives in memory, writes them to a temporary directory and checks what
// ArchiveReader reports of them, from the listing and access by index to kept headers, data
// descriptors and bytes in front of the archive. The fixture's open writes the bytes to a new file
// and opens it, threeEntries supplies the usual content and namesOf walks the iterator for the
// names. Tests that damage or rearrange an archive find their place in the bytes through the
// offsets that buildArchive returns.
ArchiveSpec threeEntries() {
    ArchiveSpec spec;
    for (const char* name : {"a.jpg", "b/c.png", "d.gif"}) {
        spec.entries.push_back({.name = name, .content = bytesOf(std::string("data of ") + name)});
    }
    return spec;
}

// Stops at the first empty result of next(), so a record that cannot be read shows up as a shorter
// list, not as an error.
std::vector<std::string> namesOf(const std::shared_ptr<ArchiveReader>& archive) {
    std::vector<std::string> names;
    auto iterator = archive->makeIterator();
    while (auto entry = iterator.next()) names.push_back(entry->fileName());
    return names;
}

class ArchiveReaderTest : public ::testing::Test {
  protected:
    std::shared_ptr<ArchiveReader> open(const Bytes& bytes) {
        // The counter goes up before it is used, so the first file of a test is a1.zip, a name the
        // listing test relies on.
        return ArchiveReader::open(dir.write("a" + std::to_string(++files) + ".zip", bytes));
    }
    TempDir dir;
    int files = 0;
};

TEST_F(ArchiveReaderTest, ListsEveryEntryInDirectoryOrder) {
    const auto built = buildArchive(threeEntries());
    auto archive = open(built.bytes);
    ASSERT_TRUE(archive);
    EXPECT_EQ(archive->count(), 3);
    EXPECT_EQ(namesOf(archive), (std::vector<std::string>{"a.jpg", "b/c.png", "d.gif"}));
    EXPECT_EQ(archive->directories()[2].startOffset, built.centralOffsets[2]);
    EXPECT_EQ(archive->filePath(), dir.path() + "/a1.zip");
}

TEST_F(ArchiveReaderTest, ADamagedRecordEndsTheList) {
    auto built = buildArchive(threeEntries());
    // Breaks the first signature byte of the second central record. The third record is intact,
    // yet it must not be listed either, since the walk ends at the damage.
    built.bytes[built.centralOffsets[1]] = 'X';
    auto archive = open(built.bytes);
    ASSERT_TRUE(archive);
    EXPECT_EQ(namesOf(archive), (std::vector<std::string>{"a.jpg"}));
}

TEST_F(ArchiveReaderTest, CountsOfZeroAndBeyondTheRecordsAreHarmless) {
    auto spec = threeEntries();
    // All three records are still in the file; a declared count of 0 must hide them.
    spec.countOverride = 0;
    auto archive = open(buildArchive(spec).bytes);
    ASSERT_TRUE(archive);
    EXPECT_EQ(archive->count(), 0);
    EXPECT_FALSE(archive->makeIterator().next());
    // The declared count is only an upper limit: 65535 are announced, three records exist, so the
    // count comes out as 3.
    spec.countOverride = 0xFFFF;
    EXPECT_EQ(open(buildArchive(spec).bytes)->count(), 3);
    spec.zip64End = true;
    spec.countOverride = UINT64_MAX;  // must not reserve for that many
    EXPECT_EQ(open(buildArchive(spec).bytes)->count(), 3);
}

TEST_F(ArchiveReaderTest, EntryByIndexStaysInRange) {
    auto archive = open(buildArchive(threeEntries()).bytes);
    EXPECT_FALSE(archive->entry(-1));
    EXPECT_FALSE(archive->entry(3));
    ASSERT_TRUE(archive->entry(2));
    EXPECT_EQ(archive->entry(2)->fileName(), "d.gif");
    EXPECT_NE(archive->entry(0), archive->entry(0));  // a new object each time
}

TEST_F(ArchiveReaderTest, OpensNothingThatIsNoArchive) {
    EXPECT_FALSE(ArchiveReader::open(dir.path() + "/missing.zip"));
    // At 37 bytes this text is longer than the 22-byte end record, so it is refused for lack of a
    // signature, not for its size.
    EXPECT_FALSE(open(bytesOf("just some text, not an archive at all")));
    EXPECT_FALSE(ArchiveReader::open(dir.path()));
}

TEST_F(ArchiveReaderTest, HeaderInfoIsKeptButFailuresAreNot) {
    auto built = buildArchive(threeEntries());
    const std::string path = dir.write("kept.zip", built.bytes);
    auto archive = ArchiveReader::open(path);
    const auto record = archive->directories()[0];
    const auto first = archive->headerInfo(record);
    ASSERT_TRUE(first);
    // Damage the file: the kept header still answers, without reading it again.
    built.bytes[0] = 'X';
    // Rewrites the same path at the same length while the archive stays open; the failing read of
    // the second header below shows that the open archive sees such changes.
    dir.write("kept.zip", built.bytes);
    const auto second = archive->headerInfo(record);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->endOffset, first->endOffset);
    const auto damaged = archive->directories()[1];
    built.bytes[built.localOffsets[1]] = 'X';
    dir.write("kept.zip", built.bytes);
    // This header was not asked for before, so it has to be read from the file and meets the
    // broken signature.
    EXPECT_FALSE(archive->headerInfo(damaged));
    built.bytes[built.localOffsets[1]] = 'P';
    dir.write("kept.zip", built.bytes);
    EXPECT_TRUE(archive->headerInfo(damaged));  // tried again, now readable
}

TEST_F(ArchiveReaderTest, HeaderInfoFromWorkerThreadsIsStoredSafely) {
    auto archive = open(buildArchive(threeEntries()).bytes);
    const auto records = archive->directories();
    std::atomic<int> done{0};
    for (int i = 0; i < 12; ++i) {
        // Twelve jobs over three records make four requests for each header, so first reads and
        // kept results can overlap. The index is captured by value because the loop changes it
        // while jobs are pending.
        platform::workerAsync([&, i] {
            if (archive->headerInfo(records[i % 3])) ++done;
        });
    }
    // Only successful calls raise the counter, so one failed header would keep it below 12 and let
    // the wait time out.
    EXPECT_TRUE(platform::runMainUntil([&] { return done.load() == 12; }, 10));
}

TEST_F(ArchiveReaderTest, DataDescriptorIsLookedForAfterTheStoredOrCompressedData) {
    ArchiveSpec spec;
    spec.entries.push_back(
        {.name = "s.txt", .content = bytesOf("stored stored"), .dataDescriptor = true});
    spec.entries.push_back(
        {.name = "d.txt", .content = Bytes(300, 'z'), .method = 8, .dataDescriptor = true});
    spec.entries.push_back({.name = "plain.txt", .content = bytesOf("x")});
    auto archive = open(buildArchive(spec).bytes);
    const auto& records = archive->directories();
    const auto stored = archive->dataDescriptor(records[0]);
    ASSERT_TRUE(stored);
    // The descriptor follows the data directly, so it is found only if the data's length in the
    // file is used: 13 bytes here, but the smaller compressed size for the deflated entry below.
    EXPECT_EQ(stored->uncompressedSize, 13u);
    const auto deflated = archive->dataDescriptor(records[1]);
    ASSERT_TRUE(deflated);
    EXPECT_EQ(deflated->uncompressedSize, 300u);
    EXPECT_LT(deflated->compressedSize, 300u);
    EXPECT_FALSE(archive->dataDescriptor(records[2]));
}

// One layout to build and the shift the reader should report. That shift equals the prefix when
// the directory touches the end record, and 0 when a gap parts them.
struct PrefixCase {
    const char* what;
    size_t prefix;  // bytes written in front of the finished archive
    size_t gap;     // bytes between the directory and the end record
    bool zip64End;
    uint64_t bytesInFront;
};

TEST_F(ArchiveReaderTest, BytesInFrontOfTheArchiveAreAddedToEveryOffset) {
    const PrefixCase cases[] = {
        {"plain", 0, 0, false, 0},
        {"stub", 1000, 0, false, 1000},
        {"stub, ZIP64 end", 77, 0, true, 77},
        {"junk before the end record", 0, 46, false, 0},
        {"stub and junk", 300, 46, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto spec = threeEntries();
        spec.zip64End = c.zip64End;
        const auto built = buildArchive(spec);
        // The end record and what follows it (the ZIP64 record and locator come before it).
        const size_t tail = c.zip64End ? built.endRecordOffset - 76 : built.endRecordOffset;
        // Joins prefix, archive body, gap and tail without adjusting any stored offset, so a stub
        // of 1000 bytes leaves each of them 1000 too small. With a ZIP64 end the tail starts 76
        // bytes earlier, at the 56-byte record that precedes the 20-byte locator.
        Bytes bytes(c.prefix, 'S');
        bytes.insert(bytes.end(), built.bytes.begin(), built.bytes.begin() + long(tail));
        bytes.insert(bytes.end(), c.gap, 'G');
        bytes.insert(bytes.end(), built.bytes.begin() + long(tail), built.bytes.end());
        auto archive = open(bytes);
        ASSERT_TRUE(archive);
        EXPECT_EQ(archive->bytesInFront(), c.bytesInFront);
        if (c.gap > 0 && c.prefix > 0) continue;  // nothing to go by: the offsets stay wrong
        EXPECT_EQ(namesOf(archive), (std::vector<std::string>{"a.jpg", "b/c.png", "d.gif"}));
        // The record must hold the corrected offset, not the one stored in the file; with the
        // 77-byte stub it is 77 higher.
        EXPECT_EQ(archive->directories()[1].relativeOffsetOfLocalHeader,
                  built.localOffsets[1] + c.prefix);
        // Reading the content proves that the local header and the data are reached through the
        // shifted offset as well.
        EXPECT_EQ(archive->entry(2)->data(true), bytesOf("data of d.gif"));
    }
}

TEST(CompressionMethod, FromRawKnowsStoredAndDeflate) {
    EXPECT_EQ(compressionMethodFromRaw(8), CompressionMethod::deflate);
    EXPECT_EQ(compressionMethodFromRaw(0), CompressionMethod::none);
    EXPECT_FALSE(compressionMethodFromRaw(12));
}

}  // namespace
}  // namespace gm::zip
