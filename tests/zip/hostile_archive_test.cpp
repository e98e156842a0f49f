// SPDX-License-Identifier: MIT
// Archives made to hurt: every one must fail fast, with the fitting error and bounded memory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "zip/archive_entry.h"
#include "zip/archive_error.h"
#include "zip/entry_path.h"
#include "zip/zip_builder.h"

namespace gm::zip {
namespace {

using namespace testing;
using Case = ArchiveError::Case;

std::optional<Case> errorOf(const std::function<void()>& work) {
    try {
        work();
    } catch (const ArchiveError& error) {
        return error.value();
    }
    return std::nullopt;
}

class HostileArchiveTest : public ::testing::Test {
  protected:
    std::shared_ptr<ArchiveReader> open(const Bytes& bytes) {
        return ArchiveReader::open(dir.write("h" + std::to_string(++files) + ".zip", bytes));
    }
    std::shared_ptr<ArchiveEntry> first(EntrySpec entry) {
        ArchiveSpec spec;
        spec.entries.push_back(std::move(entry));
        auto archive = open(buildArchive(spec).bytes);
        return archive ? archive->entry(0) : nullptr;
    }
    TempDir dir;
    int files = 0;
};

ArchiveSpec mixedArchive() {
    ArchiveSpec spec;
    spec.entries.push_back({.name = "stored.txt", .content = bytesOf("stored bytes here")});
    spec.entries.push_back({.name = "deflated.txt", .content = Bytes(600, 'd'), .method = 8});
    spec.entries.push_back({.name = "descriptor.txt",
                            .content = bytesOf("follows"),
                            .method = 8,
                            .dataDescriptor = true});
    return spec;
}

// The entries' bytes cut short at every point while the central directory stays whole (moved up
// to the cut, its offset in the end record with it): entries before the cut read back exactly,
// the cut one and those after it fail with an archive error or, when only bytes the reader does
// not need were lost, still give the right bytes.
TEST_F(HostileArchiveTest, EveryTruncationPointFailsCleanlyOrGivesTheRightBytes) {
    const auto spec = mixedArchive();
    const BuiltArchive built = buildArchive(spec);
    const Bytes& whole = built.bytes;
    const auto directory = whole.begin() + static_cast<long>(built.centralOffset);
    int wholeReads = 0, cutFailures = 0;
    for (size_t cut = 0; cut < built.centralOffset; ++cut) {
        Bytes bytes(whole.begin(), whole.begin() + static_cast<long>(cut));
        bytes.insert(bytes.end(), directory, whole.end());
        const size_t offsetField = built.endRecordOffset - built.centralOffset + cut + 16;
        for (int i = 0; i < 4; ++i) bytes[offsetField + i] = static_cast<uint8_t>(cut >> (8 * i));
        auto archive = open(bytes);
        ASSERT_TRUE(archive) << cut;
        auto iterator = archive->makeIterator();
        size_t i = 0;
        for (; auto entry = iterator.next(); ++i) {
            const uint64_t end =
                i + 1 < spec.entries.size() ? built.localOffsets[i + 1] : built.centralOffset;
            try {
                EXPECT_EQ(entry->data(true), spec.entries[i].content) << cut << " " << i;
                wholeReads += end <= cut;
            } catch (const ArchiveError&) {
                EXPECT_GT(end, cut) << "an untouched entry failed: " << cut << " " << i;
                ++cutFailures;
            }
        }
        EXPECT_EQ(i, spec.entries.size()) << cut;
    }
    // Both roads were taken: many whole entries read, many cut ones refused.
    EXPECT_GT(wholeReads, 100);
    EXPECT_GT(cutFailures, 100);
}

TEST_F(HostileArchiveTest, DeclaredSizesBeyondTheFileFailWithoutAllocating) {
    auto liar = first({.name = "s",
                       .content = bytesOf("tiny"),
                       .zip64 = true,
                       .centralUncompressedSize = 1ull << 40});
    EXPECT_EQ(errorOf([&] { liar->data(false); }), Case::invalidEntrySize);  // above the cap
    EXPECT_EQ(errorOf([&] { liar->data(false, UINT64_MAX); }), Case::invalidEntrySize);
    EXPECT_EQ(errorOf([&] {
                  liar->extract(
                      1, true, [](auto) {}, UINT64_MAX);
              }),
              Case::invalidEntrySize);
    auto huge = first({.name = "h",
                       .content = bytesOf("tiny"),
                       .zip64 = true,
                       .centralUncompressedSize = 1ull << 63});
    EXPECT_EQ(errorOf([&] { huge->data(false, UINT64_MAX); }), Case::invalidEntrySize);
    auto compressedLiar = first({.name = "c",
                                 .content = Bytes(100, 'c'),
                                 .method = 8,
                                 .zip64 = true,
                                 .centralCompressedSize = 1ull << 62});
    // Reads stop at the end of the file, and this stream ends before it.
    EXPECT_EQ(compressedLiar->data(true), Bytes(100, 'c'));
}

TEST_F(HostileArchiveTest, ZipBombsStopAtTheirDeclaredSizeOrAreRefused) {
    const Bytes zeros(20 << 20, 0);
    const Bytes packed = deflateRaw(zeros, 9);
    auto small = first({.name = "bomb",
                        .content = zeros,
                        .method = 8,
                        .storedBytes = packed,
                        .centralUncompressedSize = 1000});
    size_t handed = 0;
    EXPECT_EQ(errorOf([&] {
                  small->extract(1 << 16, true, [&](auto chunk) { handed += chunk.size(); });
              }),
              Case::corruptedData);
    EXPECT_LE(handed, 1000u);
    EXPECT_EQ(errorOf([&] { small->data(false); }), Case::corruptedData);
    auto large = first({.name = "bomb",
                        .content = zeros,
                        .method = 8,
                        .zip64 = true,
                        .storedBytes = packed,
                        .centralUncompressedSize = 3ull << 30});
    int calls = 0;
    EXPECT_EQ(errorOf([&] { large->extract(1 << 16, true, [&](auto) { ++calls; }); }),
              Case::invalidEntrySize);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(large->data(false, 4ull << 30), zeros);  // a caller may raise the cap
}

TEST_F(HostileArchiveTest, LargeFileThatIsNoArchiveIsRejectedFromItsTail) {
    const std::string path = dir.path() + "/big.zip";
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, off_t(1) << 30), 0);  // sparse: costs no disk
    ::close(fd);
    EXPECT_FALSE(ArchiveReader::open(path));
}

TEST_F(HostileArchiveTest, DangerousNamesAreListedAsWrittenAndNormalisedBelowTheArchive) {
    ArchiveSpec spec;
    for (const char* name : {"../../evil.jpg", "/etc/passwd", "a\\..\\b.jpg", "ok/pic.jpg"}) {
        spec.entries.push_back({.name = name, .content = bytesOf("x")});
    }
    auto archive = open(buildArchive(spec).bytes);
    std::vector<std::string> listed, safe;
    auto iterator = archive->makeIterator();
    while (auto entry = iterator.next()) {
        listed.push_back(entry->fileName());
        if (auto path = normalizedEntryPath(entry->fileName())) safe.push_back(*path);
    }
    EXPECT_EQ(listed, (std::vector<std::string>{"../../evil.jpg", "/etc/passwd", "a\\..\\b.jpg",
                                                "ok/pic.jpg"}));
    EXPECT_EQ(safe, (std::vector<std::string>{"evil.jpg", "etc/passwd", "a/b.jpg", "ok/pic.jpg"}));
}

TEST_F(HostileArchiveTest, CentralDirectoryPointingAnywhereListsNothing) {
    ArchiveSpec spec = mixedArchive();
    auto built = buildArchive(spec);
    // Offset field of the end record: past the end of the file, then inside the end record.
    for (uint32_t offset : {0xFFFFFFF0u, static_cast<uint32_t>(built.endRecordOffset)}) {
        Bytes bytes = built.bytes;
        for (int i = 0; i < 4; ++i)
            bytes[built.endRecordOffset + 16 + i] = uint8_t(offset >> (8 * i));
        auto archive = open(bytes);
        ASSERT_TRUE(archive);
        EXPECT_EQ(archive->count(), 0);
    }
}

}  // namespace
}  // namespace gm::zip
