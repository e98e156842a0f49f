// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "zip/archive_entry.h"
#include "zip/archive_error.h"
#include "zip/zip_builder.h"

namespace gm::zip {
namespace {

using namespace testing;
using Type = ArchiveEntry::DirectoryType;

// The case of the ArchiveError that `work` throws; fails the test for any other outcome.
ArchiveError::Case errorOf(const std::function<void()>& work) {
    try {
        work();
    } catch (const ArchiveError& error) {
        return error.value();
    }
    // Reached only when work returns normally. Another exception type passes through to
    // GoogleTest, which fails the test itself.
    ADD_FAILURE() << "no ArchiveError";
    return ArchiveError::Case::unreadableArchive;
}

// Turns a description of an archive into its first entry: the spec is built into bytes, written to
// a new numbered file, opened, and entry 0 is returned. Tests change the spec or the built bytes
// to reach one check at a time.
class ArchiveEntryTest : public ::testing::Test {
  protected:
    std::shared_ptr<ArchiveEntry> first(const ArchiveSpec& spec) {
        return first(buildArchive(spec).bytes);
    }
    // The local archive pointer is gone when this returns, so tests use the entry without holding
    // its reader themselves. The result is null if the archive does not open.
    std::shared_ptr<ArchiveEntry> first(const Bytes& bytes) {
        auto archive =
            ArchiveReader::open(dir.write("a" + std::to_string(++files) + ".zip", bytes));
        return archive ? archive->entry(0) : nullptr;
    }
    static ArchiveSpec single(EntrySpec entry) {
        ArchiveSpec spec;
        spec.entries.push_back(std::move(entry));
        return spec;
    }
    TempDir dir;
    int files = 0;
};

TEST_F(ArchiveEntryTest, StoredAndDeflatedEntriesExtractWithTheirCrc) {
    // Small, and past several of `data`'s chunks with an end that falls inside a page.
    for (const size_t length : {size_t{5000}, size_t{(3 << 20) + 123}})
        for (uint16_t method : {0, 8}) {
            Bytes content;
            content.reserve(length);
            // 251 is prime, so the pattern takes 251 different values before it repeats. That
            // period does not divide 700 or a power of two, so a chunk that is lost, doubled or
            // swapped changes the comparison.
            for (size_t i = 0; i < length; ++i)
                content.push_back(static_cast<uint8_t>(i * 7 % 251));
            auto entry = first(single({.name = "p.bin", .content = content, .method = method}));
            ASSERT_TRUE(entry);
            EXPECT_EQ(entry->data(true), content) << method << " " << length;
            Bytes joined;
            const uint32_t crc = entry->extract(700, false, [&](std::span<const uint8_t> c) {
                joined.insert(joined.end(), c.begin(), c.end());
            });
            EXPECT_EQ(crc, crcOf(content));
            EXPECT_EQ(joined, content);
            // Skipping the CRC returns 0 in place of the checksum, for both methods.
            EXPECT_EQ(entry->extract(700, true, [](auto) {}), 0u);
        }
}

// From an offset, an entry hands out the rest of its bytes: a stored one reads them in place,
// its first chunk a whole one from the offset; a deflated one drops what it decodes before.
TEST_F(ArchiveEntryTest, ExtractionFromAnOffsetHandsOutTheRest) {
    Bytes content;
    for (size_t i = 0; i < 200000; ++i) content.push_back(static_cast<uint8_t>(i * 7 % 251));
    for (uint16_t method : {0, 8}) {
        auto entry = first(single({.name = "p.bin", .content = content, .method = method}));
        ASSERT_TRUE(entry);
        // The offsets cover the start, the middle, the last byte, the exact end and a point past
        // the end. The last two must give no bytes and no error.
        for (const size_t offset :
             {size_t{0}, size_t{1}, size_t{1000}, size_t{199999}, size_t{200000}, size_t{300000}}) {
            Bytes rest;
            std::vector<size_t> chunks;
            entry->extractFrom(offset, 700, [&](std::span<const uint8_t> c) {
                rest.insert(rest.end(), c.begin(), c.end());
                chunks.push_back(c.size());
            });
            // Clamping keeps the iterator inside content: 300000 becomes 200000, which makes the
            // expected rest empty.
            const auto from =
                content.begin() + static_cast<std::ptrdiff_t>(std::min(offset, content.size()));
            EXPECT_EQ(rest, Bytes(from, content.end())) << method << " from " << offset;
            if (method == 0 && !chunks.empty()) {
                // From 1000 the first chunk is a full 700 bytes; from 199999 it is the one byte
                // left.
                EXPECT_EQ(chunks.front(), std::min<size_t>(700, content.size() - offset)) << offset;
            }
        }
    }
}

TEST_F(ArchiveEntryTest, BufferSizeBelowOneFailsBeforeTheLocalHeaderIsRead) {
    auto entry = first(single({.name = "a", .content = bytesOf("x")}));
    for (int64_t size : {0, -1}) {
        EXPECT_EQ(errorOf([&] { entry->extract(size, false, [](auto) {}); }),
                  ArchiveError::Case::invalidBufferSize);
    }
    entry->setHeaderInfo(std::nullopt);  // would fail differently had it been read
    // An entry whose local header cannot be read fails with invalidLocalHeaderDataOffset, so
    // getting invalidBufferSize here shows that the size is checked first.
    EXPECT_EQ(errorOf([&] { entry->extract(0, false, [](auto) {}); }),
              ArchiveError::Case::invalidBufferSize);
}

TEST_F(ArchiveEntryTest, DataDescriptorEntriesVerifyAgainstTheCentralRecord) {
    for (uint16_t method : {0, 8}) {
        auto entry = first(single({.name = "dd.txt",
                                   .content = bytesOf("descriptor follows"),
                                   .method = method,
                                   .dataDescriptor = true}));
        // With a data descriptor the local header holds 0 for the CRC. That 0 must not count as a
        // mismatch with the central record, and data(true) must still find the real value to check
        // against.
        EXPECT_EQ(entry->headerInfo()->crc32, 0u);
        EXPECT_EQ(entry->data(true), bytesOf("descriptor follows"));
        EXPECT_EQ(entry->uncompressedSize(), 18u);
    }
}

TEST_F(ArchiveEntryTest, LocalAndCentralCrcMismatchFailsEvenWhenSkipped) {
    // Only the local CRC is changed, so the two records disagree. They are compared before any
    // content is checked, which is why skip makes no difference and the error is not invalidCRC32.
    auto entry = first(single({.name = "m", .content = bytesOf("abc"), .localCrc = 1}));
    for (bool skip : {false, true}) {
        EXPECT_EQ(errorOf([&] { entry->extract(64, skip, [](auto) {}); }),
                  ArchiveError::Case::invalidLocalHeaderDataOffset);
    }
}

TEST_F(ArchiveEntryTest, FileCutAtTheDataStartPassesTheLengthTest) {
    const auto built = buildArchive(single({.name = "empty", .content = {}}));
    auto entry = first(built.bytes);
    // Keep the directory where it is but drop the bytes the length test looks at.
    auto header = *entry->headerInfo();
    // The end of the header may equal the file length, because an empty entry needs no bytes after
    // it. One byte more, tried below, is refused.
    header.endOffset = built.bytes.size();
    entry->setHeaderInfo(header);
    EXPECT_EQ(entry->extract(8, false, [](auto) {}), 0u);
    header.endOffset = built.bytes.size() + 1;
    entry->setHeaderInfo(header);
    EXPECT_EQ(errorOf([&] { entry->extract(8, false, [](auto) {}); }),
              ArchiveError::Case::invalidLocalHeaderDataOffset);
}

TEST_F(ArchiveEntryTest, MissingLocalHeaderCannotBeExtractedButKeepsItsName) {
    auto built = buildArchive(single({.name = "gone.txt", .content = bytesOf("abc")}));
    // Byte 0 belongs to the only entry's local header signature. The central directory stays
    // intact, and the name and size are still read from there.
    built.bytes[0] = 'X';
    auto entry = first(built.bytes);
    EXPECT_EQ(errorOf([&] { entry->data(false); }),
              ArchiveError::Case::invalidLocalHeaderDataOffset);
    EXPECT_EQ(entry->fileName(), "gone.txt");
    EXPECT_EQ(entry->uncompressedSize(), 3u);
}

TEST_F(ArchiveEntryTest, TheLocalMethodDecides) {
    const Bytes content(400, 'q');
    // The central record says stored while the local header and the bytes are deflated, so the
    // content comes back right only if the local method is followed.
    auto deflated = first(single({.name = "l",
                                  .content = content,
                                  .storedBytes = deflateRaw(content),
                                  .localMethod = 8,
                                  .centralMethod = 0}));
    EXPECT_EQ(deflated->data(true), content);
    // The reverse case: method 8 would be readable, but the local header's 12 is not supported and
    // must fail.
    auto unknown = first(single({.name = "u", .content = content, .method = 8, .localMethod = 12}));
    EXPECT_EQ(errorOf([&] { unknown->data(true); }), ArchiveError::Case::invalidCompressionMethod);
}

TEST_F(ArchiveEntryTest, EmptyStoredEntryAndDirectoriesGiveOneEmptyChunk) {
    auto empty = first(single({.name = "e", .content = {}}));
    // For Unix hosts the file mode sits in the upper 16 bits of the external attributes; 040755 is
    // a directory with permissions 755.
    const uint32_t directoryMode = 040755u << 16;
    auto directory =
        first(single({.name = "dir/", .content = {}, .externalAttributes = directoryMode}));
    for (const auto& entry : {empty, directory}) {
        std::vector<size_t> chunks;
        EXPECT_EQ(entry->extract(16, false, [&](auto c) { chunks.push_back(c.size()); }), 0u);
        // One call with an empty chunk is the rule here, as it is in ArchiveCompression, so a
        // consumer can create the item even though no bytes follow.
        EXPECT_EQ(chunks, std::vector<size_t>{0});
    }
    EXPECT_EQ(directory->type(), Type::directory);
    // Both records say 5, so they pass the comparison with each other. No content has CRC 0, and
    // extract itself compares that with 5 for a directory; with skip set, the check is left out.
    auto badDirectory = first(single({.name = "dir/",
                                      .content = {},
                                      .externalAttributes = directoryMode,
                                      .localCrc = 5,
                                      .centralCrc = 5}));
    EXPECT_EQ(errorOf([&] { badDirectory->extract(16, false, [](auto) {}); }),
              ArchiveError::Case::invalidCRC32);
    EXPECT_EQ(badDirectory->extract(16, true, [](auto) {}), 0u);
}

TEST_F(ArchiveEntryTest, SymbolicLinksAreReadWholeWithTheirCrc) {
    // 0120777 is the Unix mode of a symbolic link; the entry's content is the path it points to.
    const uint32_t linkMode = 0120777u << 16;
    auto link = first(
        single({.name = "l", .content = bytesOf("target.jpg"), .externalAttributes = linkMode}));
    EXPECT_EQ(link->type(), Type::symlink);
    // The CRC comes back even though skipping was asked for, so the flag has no effect on the
    // value returned for a link.
    EXPECT_EQ(link->extract(2, true, [](auto) {}), crcOf(bytesOf("target.jpg")));
    auto empty = first(single({.name = "l", .content = {}, .externalAttributes = linkMode}));
    // The buffer size of 2 is valid, so it is the link's zero length that leads to this error.
    EXPECT_EQ(errorOf([&] { empty->extract(2, true, [](auto) {}); }),
              ArchiveError::Case::invalidBufferSize);
}

struct TypeCase {
    // The high byte names the host system and the low byte the format version: 0x0314 is host 3,
    // Unix, with version 20.
    uint16_t versionMadeBy;
    uint32_t attributes;
    const char* name;
    Type expected;
};

TEST_F(ArchiveEntryTest, KindComesFromTheHostSystemAndTheName) {
    // On Unix and osx hosts a mode decides before the name does: "f/" with a regular file mode
    // stays a file, and a mode of 0 falls back to the trailing slash. On host 0 the attributes
    // must equal 0x10 exactly, so 0x30 gives a file although the 0x10 bit is set, unless the name
    // ends in a slash. Host 0x0A ignores the attributes, and the name alone decides.
    const TypeCase cases[] = {
        {0x0314, 040755u << 16, "d", Type::directory},
        {0x0314, 0100644u << 16, "f/", Type::file},
        {0x0314, 0120777u << 16, "s", Type::symlink},
        {0x0314, 0, "n/", Type::directory},
        {0x0314, 0, "n", Type::file},
        {0x1314, 040755u << 16, "osx", Type::directory},
        {0x0014, 0x10, "d", Type::directory},
        {0x0014, 0x30, "f", Type::file},
        {0x0014, 0x30, "f/", Type::directory},
        {0x0A14, 0x10, "d", Type::file},
        {0x0A14, 0x10, "d/", Type::directory},
    };
    for (const auto& c : cases) {
        auto entry = first(single({.name = c.name,
                                   .content = {},
                                   .versionMadeBy = c.versionMadeBy,
                                   .externalAttributes = c.attributes}));
        EXPECT_EQ(entry->type(), c.expected) << c.name << " " << c.versionMadeBy;
    }
    EXPECT_EQ(ArchiveEntry::osTypeOf(0x0A14), ArchiveEntry::OSType::unused);
    EXPECT_EQ(ArchiveEntry::osTypeOf(0x1314), ArchiveEntry::OSType::osx);
    EXPECT_EQ(directoryTypeFromRaw(2), Type::symlink);
    // A raw value outside the known kinds gives an empty optional, so callers must test the result
    // before using it.
    EXPECT_FALSE(directoryTypeFromRaw(3));
}

TEST_F(ArchiveEntryTest, SizeComesFromTheDescriptorUnlessZip64) {
    // The central record claims 99 bytes and the descriptor 5, so the number returned tells which
    // of the two was used.
    auto plain = first(single({.name = "p",
                               .content = bytesOf("12345"),
                               .method = 8,
                               .dataDescriptor = true,
                               .centralUncompressedSize = 99}));
    EXPECT_EQ(plain->uncompressedSize(), 5u);
    // Without a descriptor the central size is all that is left.
    plain->setDescInfo(std::nullopt);
    EXPECT_EQ(plain->uncompressedSize(), 99u);
    // The descriptor says 5; a ZIP64 entry keeps the central size all the same.
    auto wide = first(single({.name = "w",
                              .content = bytesOf("12345"),
                              .method = 8,
                              .dataDescriptor = true,
                              .zip64 = true,
                              .centralUncompressedSize = 99}));
    EXPECT_TRUE(wide->directoryInfo().isZIP64);
    ASSERT_TRUE(wide->descInfo());
    EXPECT_EQ(wide->descInfo()->uncompressedSize, 5u);
    // The central 99 changes the size reported and not the bytes decoded, so the two can differ
    // for such an entry.
    EXPECT_EQ(wide->data(true), bytesOf("12345"));
    EXPECT_EQ(wide->uncompressedSize(), 99u);
}

TEST_F(ArchiveEntryTest, EntriesOfDifferentArchivesCompareByNameOffsetAndLocalCrc) {
    const auto spec = single({.name = "same.jpg", .content = bytesOf("one")});
    auto a = first(spec);
    // The same spec is written to a second file, so equality cannot rest on the archive or on
    // object identity.
    auto b = first(spec);
    EXPECT_TRUE(a->isEqual(*b));
    // "one" and "two" have the same length and the entries the same name, so the local CRC is what
    // tells them apart.
    auto other = first(single({.name = "same.jpg", .content = bytesOf("two")}));
    EXPECT_FALSE(a->isEqual(*other));
    auto renamed = first(single({.name = "else.jpg", .content = bytesOf("one")}));
    EXPECT_FALSE(a->isEqual(*renamed));
    // A header missing on one side makes the entries unequal. Once both are missing, below, there
    // is no CRC left to compare, and entries with different content count as equal.
    other->setHeaderInfo(std::nullopt);
    EXPECT_FALSE(a->isEqual(*other));
    a->setHeaderInfo(std::nullopt);
    EXPECT_TRUE(a->isEqual(*other));
}

TEST_F(ArchiveEntryTest, ConsumerFailureStopsTheExtraction) {
    auto entry = first(single({.name = "c", .content = Bytes(1000, 'c')}));
    struct Refused : std::exception {};
    int calls = 0;
    EXPECT_THROW(entry->extract(100, false,
                                [&](auto) {
                                    // 1000 bytes at 100 a chunk would take ten calls. Stopping at
                                    // two shows that the exception ends the loop, and it reaches
                                    // the caller with its own type.
                                    if (++calls == 2) throw Refused();
                                }),
                 Refused);
    EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace gm::zip
