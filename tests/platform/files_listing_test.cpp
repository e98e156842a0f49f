// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/files/directory_listing.h"

using namespace gm::platform;
namespace fs = std::filesystem;

namespace {

// Checks directory listing and existence lookups against real files, folders, links and a named
// pipe on disk. Each test builds its own tree in a temporary folder that is removed when the test
// ends, so no state passes between tests. A listing comes back as an optional vector: a test first
// checks that it holds a value, then looks entries up by name, so the order of the entries does
// not matter.
void writeFile(const fs::path& path, std::size_t bytes) {
    std::ofstream(path) << std::string(bytes, 'x');
}

// The result points into the vector passed in, so it lasts only while that vector lives unchanged;
// null means that no entry has the name.
const DirectoryEntry* entryNamed(const std::vector<DirectoryEntry>& entries, const char* name) {
    auto found = std::find_if(entries.begin(), entries.end(),
                              [&](const DirectoryEntry& e) { return e.name == name; });
    return found == entries.end() ? nullptr : &*found;
}

}  // namespace

TEST(DirectoryListing, ListsOneLevelWithKindsAndSizes) {
    QTemporaryDir tmp;
    const fs::path root = tmp.path().toStdString();
    writeFile(root / "a.jpg", 10);
    writeFile(root / ".hidden", 3);
    fs::create_directory(root / "sub");
    writeFile(root / "sub" / "deep.png", 1);
    fs::create_directory_symlink(root / "sub", root / "link");

    const auto entries = listDirectory(root.string(), HiddenEntries::skip);
    ASSERT_TRUE(entries.has_value());
    // The three are a.jpg, sub and link: the dot file is skipped, and deep.png lies one level
    // further down.
    EXPECT_EQ(entries->size(), 3u);
    ASSERT_NE(entryNamed(*entries, "a.jpg"), nullptr);
    EXPECT_EQ(entryNamed(*entries, "a.jpg")->info.kind, FileKind::file);
    EXPECT_EQ(entryNamed(*entries, "a.jpg")->info.size, 10u);
    EXPECT_GT(entryNamed(*entries, "a.jpg")->info.modificationTime, 1.0e9);
    EXPECT_EQ(entryNamed(*entries, "sub")->info.kind, FileKind::directory);
    // The link's target is a folder, so a listing that followed links would report a directory
    // here.
    EXPECT_EQ(entryNamed(*entries, "link")->info.kind, FileKind::symlink);
    EXPECT_EQ(entryNamed(*entries, ".hidden"), nullptr);

    const auto all = listDirectory(root.string(), HiddenEntries::include);
    ASSERT_TRUE(all.has_value());
    // The same three plus .hidden; the folder's own . and .. entries are not counted even when
    // hidden ones are included.
    EXPECT_EQ(all->size(), 4u);
}

TEST(DirectoryListing, MissingOrPlainFileGivesNone) {
    QTemporaryDir tmp;
    const fs::path root = tmp.path().toStdString();
    writeFile(root / "plain.txt", 1);
    // Failure shows as an optional without a value, not as an empty list.
    EXPECT_FALSE(listDirectory((root / "missing").string(), HiddenEntries::skip).has_value());
    EXPECT_FALSE(listDirectory((root / "plain.txt").string(), HiddenEntries::skip).has_value());
}

TEST(DirectoryListing, ExistenceFollowsLinks) {
    QTemporaryDir tmp;
    const fs::path root = tmp.path().toStdString();
    fs::create_directory(root / "dir");
    writeFile(root / "f", 1);
    fs::create_directory_symlink(root / "dir", root / "dirlink");
    fs::create_symlink(root / "nowhere", root / "dangling");
    EXPECT_TRUE(folderExists((root / "dir").string()));
    EXPECT_TRUE(folderExists((root / "dirlink").string()));
    EXPECT_FALSE(folderExists((root / "f").string()));
    EXPECT_TRUE(itemExists((root / "f").string()));
    EXPECT_FALSE(itemExists((root / "dangling").string()));
    // Without following, the link itself is read, so it is found although its target is not there.
    EXPECT_EQ(fileInfo((root / "dangling").string(), LinkHandling::noFollow)->kind,
              FileKind::symlink);
}

TEST(DirectoryListing, UnreadableEntriesAreLeftOutNotFatal) {
    // Root can read the folder whatever its mode bits say, so the expectation below would not
    // hold.
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the super-user";
    QTemporaryDir tmp;
    const fs::path root = tmp.path().toStdString();
    fs::create_directory(root / "locked");
    fs::permissions(root / "locked", fs::perms::none);
    EXPECT_FALSE(listDirectory((root / "locked").string(), HiddenEntries::skip).has_value());
    // Access comes back before tmp is destroyed and has to remove the tree; EXPECT above, unlike
    // ASSERT, lets the test reach this line after a failure.
    fs::permissions(root / "locked", fs::perms::owner_all);
}

// A listing that reads only what the folder records reads the status of links and of nothing
// else, and gives every entry the same kind as the full listing.
TEST(DirectoryListing, KindWhereKnownReadsTheStatusOfLinksOnly) {
    QTemporaryDir tmp;
    const fs::path root = tmp.path().toStdString();
    writeFile(root / "a.jpg", 10);
    writeFile(root / ".hidden.jpg", 3);
    fs::create_directory(root / "sub");
    fs::create_symlink(root / "a.jpg", root / "link.jpg");
    fs::create_symlink(root / "nowhere", root / "dangling.jpg");
    ASSERT_EQ(::mkfifo((root / "pipe.jpg").c_str(), 0600), 0);

    struct Row {
        const char* name;
        FileKind kind;
        // Whether the entry's own status was read; in the lean listing that holds for the two
        // links alone.
        bool detailed;
    };
    const Row rows[] = {
        {"a.jpg", FileKind::file, false},      {"sub", FileKind::directory, false},
        {"link.jpg", FileKind::symlink, true}, {"dangling.jpg", FileKind::symlink, true},
        {"pipe.jpg", FileKind::other, false},
    };
    const auto full = listDirectory(root.string(), HiddenEntries::skip);
    const auto lean =
        listDirectory(root.string(), HiddenEntries::skip, EntryDetails::kindWhereKnown);
    ASSERT_TRUE(full.has_value());
    ASSERT_TRUE(lean.has_value());
    EXPECT_EQ(lean->size(), std::size(rows));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const DirectoryEntry* entry = entryNamed(*lean, row.name);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->info.kind, row.kind);
        EXPECT_EQ(entryNamed(*full, row.name)->info.kind, row.kind);
        EXPECT_EQ(entry->detailed, row.detailed);
        if (!row.detailed) {
            // a.jpg holds 10 bytes, yet its size stays 0 here because its status was not read.
            EXPECT_EQ(entry->info.size, 0u);
        }
    }
    // A link's own status: the size of the link, not of its target.
    EXPECT_EQ(entryNamed(*lean, "link.jpg")->info.size, (root / "a.jpg").string().size());
    EXPECT_EQ(entryNamed(*lean, ".hidden.jpg"), nullptr);
}
