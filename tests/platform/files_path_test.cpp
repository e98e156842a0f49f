// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/files/file_path.h"

using namespace gm::platform;

namespace {

// Checks the path functions on plain strings: the canonical form through a table of input and
// expected output, then relative paths, splitting, joining and containment. Only the relative-path
// test depends on the process, through its current folder.
struct CanonicalCase {
    const char* input;
    const char* expected;
};

const CanonicalCase kCanonicalCases[] = {
    {"/", "/"},
    {"//", "/"},
    {"/a/b/", "/a/b"},
    {"/a//b", "/a/b"},
    {"/a/./b/.", "/a/b"},
    {"/a/b/../c", "/a/c"},
    {"/a/b/../../c", "/c"},  // consecutive ".." each climb one folder
    {"/a/b/c/../../../d", "/d"},
    {"/../a", "/a"},
    {"/a/../..", "/"},
    {"/a/b/..", "/a"},
    {"/A/b", "/A/b"},  // case counts
    {"/a/.b/c", "/a/.b/c"},
    {"/a/...", "/a/..."},
};

}  // namespace

TEST(FilePath, CanonicalFormTable) {
    for (const CanonicalCase& c : kCanonicalCases) {
        EXPECT_EQ(canonicalPath(c.input), c.expected) << c.input;
    }
}

TEST(FilePath, RelativePathsStartAtTheCurrentFolder) {
    char buffer[4096];
    ASSERT_NE(::getcwd(buffer, sizeof buffer), nullptr);
    // Put into canonical form first, so that both sides of the comparisons below are normalized
    // alike.
    const std::string cwd = canonicalPath(buffer);
    EXPECT_EQ(canonicalPath("x/y"), appendPathComponent(cwd, "x/y"));
    EXPECT_EQ(canonicalPath(""), cwd);
}

TEST(FilePath, ComponentsAndExtensions) {
    EXPECT_EQ(parentPath("/a/b"), "/a");
    EXPECT_EQ(parentPath("/a"), "/");
    EXPECT_EQ(parentPath("/"), "/");
    EXPECT_EQ(lastPathComponent("/a/b.jpg"), "b.jpg");
    EXPECT_EQ(lastPathComponent("/"), "");
    // Only the part after the last dot counts, and its case is kept.
    EXPECT_EQ(pathExtension("/a/b.tar.GZ"), "GZ");
    EXPECT_EQ(pathExtension("/a/.hidden"), "");
    EXPECT_EQ(pathExtension("/a.d/b"), "");
    // The root already ends in a slash, so none is added.
    EXPECT_EQ(appendPathComponent("/", "a"), "/a");
    EXPECT_EQ(appendPathComponent("/a", "b"), "/a/b");
}

TEST(FilePath, InsideTests) {
    EXPECT_TRUE(isPathInside("/a/b", "/a"));
    EXPECT_TRUE(isPathInside("/a", "/a"));
    EXPECT_TRUE(isPathInside("/a", "/"));
    // The text "/a" begins "/ab", but containment goes by whole components.
    EXPECT_FALSE(isPathInside("/ab", "/a"));
    EXPECT_FALSE(isPathInside("/a", "/a/b"));
}
