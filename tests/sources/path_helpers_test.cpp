// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>

#include "sources/path_helpers.h"
#include "sources_test_support.h"

using namespace gm::sources;
namespace fs = std::filesystem;

namespace {

struct ComponentsCase {
    const char* path;
    std::vector<std::string> expected;
};

// Empty parts and "." vanish, and ".." removes the component before it: in "/a/b/../../c" the
// first takes b, the second a, leaving c. At the top a surplus ".." is dropped. The result does
// not tell an absolute path from a relative one, as "/a/b" and "a/b" would give the same list.
const ComponentsCase kComponentCases[] = {
    {"/a/./b//c/", {"a", "b", "c"}},
    {"/a/b/../c", {"a", "c"}},
    {"/a/b/../../c", {"c"}},  // consecutive ".." climb one component each
    {"/a/b/c/../../../d/e", {"d", "e"}},
    {"/../a", {"a"}},
    {"/", {}},
    {"", {}},
    {"a/b", {"a", "b"}},
};

struct PathTestCase {
    const char* path;
    bool expected;
};

// A volume path needs at least one name below /media, /run/media or /mnt; those folders themselves
// do not count. Matching starts at the root and minds case, and it follows normalizing:
// "/a/../media/Disk" becomes media, Disk and so passes.
const PathTestCase kVolumeCases[] = {
    {"/media", false},         {"/media/Disk", true},       {"/media/Disk/", true},
    {"/run/media", false},     {"/run/media/u", true},      {"/run/media/u/Disk/x", true},
    {"/mnt", false},           {"/mnt/usb", true},          {"/Media/Disk", false},
    {"/run/user/1000", false}, {"/home/media/Disk", false}, {"/a/../media/Disk", true},
};

// Whole components are compared, so "/homework/x" does not match home, and "/home/../etc" is
// judged as etc.
const PathTestCase kUsersCases[] = {
    {"/home", false},      {"/home/name", true},   {"/home/name/", true},
    {"/Home/name", false}, {"/homework/x", false}, {"/home/../etc", false},
};

struct AncestorCase {
    const char* a;
    const char* b;
    bool expected;
};

// The relation is strict: a folder is not its own ancestor. Both sides are normalized first, so a
// trailing slash or a "." does not matter, but case does.
const AncestorCase kAncestorCases[] = {
    {"/a/b", "/a/b", false},    {"/a", "/a/b", true},      {"/a/b/", "/a/b/c", true},
    {"/a/./b", "/a/b/c", true}, {"/a/c", "/a/b/d", false}, {"/a/b", "/a", false},
    {"/A", "/a/b", false},      {"/", "/a", true},
};

struct ShortCase {
    const char* path;
    double width;
    const char* expected;
};

// The widths fit a budget of width / 12 characters. The first path has 36, so 432 keeps it whole
// and 420, room for 35, costs the leading slash. At 360 the kept names fill the 30 exactly and the
// ".../" in front is not counted. With two names the first may be cut: 144 gives 12 characters,
// "abcd../beach", and 132 gives 11. The last name stays whole even when it is too long, as 60
// shows.
const ShortCase kShortCases[] = {
    {"/home/someone/Pictures/Holiday/beach", 480, "/home/someone/Pictures/Holiday/beach"},
    {"/home/someone/Pictures/Holiday/beach", 432, "/home/someone/Pictures/Holiday/beach"},
    {"/home/someone/Pictures/Holiday/beach", 420, "home/someone/Pictures/Holiday/beach"},
    {"/home/someone/Pictures/Holiday/beach", 360, ".../someone/Pictures/Holiday/beach"},
    {"/home/someone/Pictures/Holiday/beach", 300, ".../Pictures/Holiday/beach"},
    {"/home/someone/Pictures/Holiday/beach", 240, ".../Holiday/beach"},
    {"/home/someone/Pictures/Holiday/beach", 96, ".../beach"},
    {"/abcdefgh/beach", 144, "abcd../beach"},
    {"/abcdefgh/beach", 132, "abc../beach"},
    {"/Volumes/Photos", 120, "V../Photos"},
    {"/averyverylongname", 60, "averyverylongname"},
    {"/a/ééééééééé/b", 84, ".../b"},
    // Widths no title has (from a stored setting): whole, or the last name alone.
    {"/home/someone/Pictures/Holiday/beach", std::numeric_limits<double>::infinity(),
     "/home/someone/Pictures/Holiday/beach"},
    {"/home/someone/Pictures/Holiday/beach", std::numeric_limits<double>::quiet_NaN(),
     "/home/someone/Pictures/Holiday/beach"},
    {"/home/someone/Pictures/Holiday/beach", 1e300, "/home/someone/Pictures/Holiday/beach"},
    {"/home/someone/Pictures/Holiday/beach", -std::numeric_limits<double>::infinity(), ".../beach"},
    {"/home/someone/Pictures/Holiday/beach", -1e300, ".../beach"},
};

}  // namespace

TEST(PathHelpers, NormalizedComponentsTable) {
    for (const ComponentsCase& c : kComponentCases) {
        EXPECT_EQ(normalizedPathComponents(c.path), c.expected) << c.path;
    }
}

TEST(PathHelpers, VolumeAndUsersPathsTable) {
    for (const PathTestCase& c : kVolumeCases)
        EXPECT_EQ(isVolumePath(c.path), c.expected) << c.path;
    for (const PathTestCase& c : kUsersCases) EXPECT_EQ(isUsersPath(c.path), c.expected) << c.path;
}

TEST(PathHelpers, TheUsersOwnHomeFolderIsAUsersPath) {
    // The home lies outside /home on purpose, so a match can come from the variable alone. Unlike
    // /home, the home folder itself counts; its parent does not.
    ScopedEnv home("HOME", "/srv/people/me");
    EXPECT_TRUE(isUsersPath("/srv/people/me"));
    EXPECT_TRUE(isUsersPath("/srv/people/me/Pictures"));
    EXPECT_FALSE(isUsersPath("/srv/people"));
}

TEST(PathHelpers, AClimbStopsAtTheHomeTheTopOfAFileSystemOrTheRoot) {
    TempFolder home;
    const std::string h = home.root();
    fs::create_directories(h + "/a/b");
    ScopedEnv env("HOME", h.c_str());
    // The climb ends at the home although the temporary folder has parents above it, and a start
    // at the home stays there.
    EXPECT_EQ(climbTop(h + "/a/b"), h);
    EXPECT_EQ(climbTop(h), h);
    EXPECT_EQ(climbTop("/proc/1/task"), "/proc");  // another file system
    const std::string onRoot = folderOnTheRootFileSystem();
    // Stops the test here because several rows below are built from this folder.
    ASSERT_FALSE(onRoot.empty()) << "no folder under / shares its file system";
    struct Case {
        std::string folder, parent;
        bool may;
    };
    // A step up is refused when the folder is already a top: the home, or /proc, whose parent lies
    // on another file system. A folder that no longer exists may still climb, as the "gone" rows
    // show. The last row refuses a parent that does not contain the folder.
    for (const Case& c :
         {Case{h + "/a/b", h + "/a", true}, Case{h + "/a", h, true},
          Case{h, fs::path(h).parent_path().string(), false},
          Case{h + "/a/gone/deeper", h + "/a/gone", true}, Case{onRoot + "/gone", onRoot, true},
          Case{onRoot, "/", true}, Case{"/proc/1", "/proc", true}, Case{"/proc", "/", false},
          Case{"/", "/", false}, Case{onRoot + "/gone", "/proc", false}}) {
        EXPECT_EQ(mayClimbTo(c.folder, c.parent), c.may) << c.folder << " to " << c.parent;
    }
}

TEST(PathHelpers, AncestorTable) {
    for (const AncestorCase& c : kAncestorCases) {
        EXPECT_EQ(isAncestorUrl(c.a, c.b), c.expected) << c.a << " " << c.b;
    }
}

TEST(PathHelpers, ShortDisplayPathTable) {
    for (const ShortCase& c : kShortCases) {
        EXPECT_EQ(shortDisplayPath(c.path, 12, c.width), c.expected) << c.path << " " << c.width;
    }
}

TEST(PathHelpers, UrlListsKeepOrder) {
    EXPECT_TRUE(fileUrls({}).empty());
    EXPECT_TRUE(filePaths({}).empty());
    // Each path is normalized in its own place; "/b" stays ahead of "/a/c", so nothing is sorted.
    EXPECT_EQ(fileUrls({"/b/", "/a//c", "/x/../y"}),
              (std::vector<std::string>{"/b", "/a/c", "/y"}));
    EXPECT_EQ(filePaths({"/b", "/a"}), (std::vector<std::string>{"/b", "/a"}));
}

TEST(PathHelpers, ExistenceAndFolderTests) {
    TempFolder tmp;
    tmp.writeFile("f.txt");
    tmp.makeFolder("d");
    EXPECT_TRUE(fileExists(tmp.path("f.txt")));
    EXPECT_TRUE(fileExists(tmp.path("d")));
    EXPECT_FALSE(fileExists(tmp.path("missing")));
    // False for a file that exists, so this result must not be read as a test of existence.
    EXPECT_FALSE(fileStatusAtPath(tmp.path("f.txt")));
    EXPECT_TRUE(fileStatus(tmp.path("d")));
    EXPECT_FALSE(fileStatus(tmp.path("missing")));
}

TEST(PathHelpers, MoveToTrashCountsWhatMoved) {
    EXPECT_EQ(moveToTrash({}), 0);
    TempFolder tmp;
    for (const char* name : {"1.jpg", "2.jpg", "3.jpg"}) tmp.writeFile(name);
    // The missing path is skipped in the middle of the list without ending the run: four paths go
    // in, three are moved and counted.
    EXPECT_EQ(moveToTrash({tmp.path("1.jpg"), tmp.path("missing.jpg"), tmp.path("2.jpg"),
                           tmp.path("3.jpg")}),
              3);
    EXPECT_FALSE(fileExists(tmp.path("1.jpg")));
}
