// SPDX-License-Identifier: MIT
// Archives written by another writer (the fuzz seeds, made by fuzz/zip/make_corpus.py) list and
// extract with every CRC-32 checked.
#include <gtest/gtest.h>

#include <cstdlib>

#include "zip/archive_entry.h"

namespace gm::zip {
namespace {

// Reads a fixed set of small archives back and checks names, contents and entry kinds. The first
// test walks each archive with its iterator, pulls every entry's data with checking on, and
// compares the collected names, order included, with a table. The second looks up entries by
// index. Both locate the archives through seedPath, so without GM_SOURCE_DIR they must run from
// the source root.
struct SeedCase {
    const char* file;
    std::vector<std::string> names;
};

std::string seedPath(const char* file) {
    const char* source = std::getenv("GM_SOURCE_DIR");
    return std::string(source ? source : ".") + "/fuzz/zip/corpus/" + file;
}

TEST(SeedArchive, ListsAndExtractsWithEveryCrcChecked) {
    const SeedCase cases[] = {
        {"stored.zip", {"a.txt"}},         {"deflated.zip", {"p/b.txt"}},
        {"zip64.zip", {"z.txt"}},          {"descriptor.zip", {"d.txt", "s.txt"}},
        {"comment.zip", {"c.txt"}},        {"kinds.zip", {"dir/", "link", "dir/empty.txt"}},
        {"utf8-flag.zip", {"Привет.txt"}}, {"legacy-name.zip", {"Привет.txt"}},
    };
    for (const auto& c : cases) {
        auto archive = ArchiveReader::open(seedPath(c.file));
        ASSERT_TRUE(archive) << c.file;
        std::vector<std::string> names;
        auto iterator = archive->makeIterator();
        while (auto entry = iterator.next()) {
            names.push_back(entry->fileName());
            // An exception here is recorded as a failure and the loop goes on to the next entry,
            // whereas a seed that fails to open ends the whole test.
            EXPECT_NO_THROW(entry->data(true)) << c.file << " " << names.back();
        }
        EXPECT_EQ(names, c.names) << c.file;
    }
}

TEST(SeedArchive, KindsFollowTheUnixModes) {
    auto archive = ArchiveReader::open(seedPath("kinds.zip"));
    ASSERT_TRUE(archive);
    using Type = ArchiveEntry::DirectoryType;
    EXPECT_EQ(archive->entry(0)->type(), Type::directory);
    EXPECT_EQ(archive->entry(1)->type(), Type::symlink);
    // A symlink's data is its target path, here the three bytes of "dir" with no terminator.
    EXPECT_EQ(archive->entry(1)->data(true), Bytes({'d', 'i', 'r'}));
    EXPECT_EQ(archive->entry(2)->type(), Type::file);
    EXPECT_TRUE(archive->entry(0)->directoryInfo().fileCommentData == std::nullopt);
    auto zip64 = ArchiveReader::open(seedPath("zip64.zip"));
    EXPECT_TRUE(zip64->entry(0)->directoryInfo().isZIP64);
}

}  // namespace
}  // namespace gm::zip
