// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>

#include "zip/archive_entry.h"
#include "zip/entry_path.h"

namespace gm::zip {
namespace {

ArchiveDirectoryInfo recordNamed(const std::string& bytes, uint16_t flags = 0) {
    ArchiveDirectoryInfo record;
    record.fileNameData.assign(bytes.begin(), bytes.end());
    record.generalPurposeBitFlag = flags;
    return record;
}

struct NameCase {
    std::string bytes;
    uint16_t flags;
    std::string expected;
};

TEST(EntryName, FlagValidUtf8AndDetectedEncodingsDecide) {
    const NameCase cases[] = {
        {"été/photo.jpg", 0x0800, "été/photo.jpg"},
        {"été/photo.jpg", 0, "été/photo.jpg"},
        {"\x8f\xe0\xa8\xa2\xa5\xe2.txt", 0, "Привет.txt"},
        {"\x8e\xca\x90\x5e\x83\x74\x83\x48\x83\x8b\x83\x5f/\x89\xc4\x8b\x78\x82\xdd.jpg", 0,
         "写真フォルダ/夏休み.jpg"},
        // Guesses of a Latin single-byte code page read as the format's code page 437.
        {"Gr\x94\xe1" "e_\x8e\x99\x9a.txt", 0, "Größe_ÄÖÜ.txt"},
        {"Ca\x87" "a\x82\x8a" "o.jpg", 0, "Caçaéèo.jpg"},
        // What neither the guess nor UTF-8 decodes reads as code page 437, which takes every
        // byte: the flag promises UTF-8 and the bytes break it; the detector finds nothing in a
        // short Shift-JIS name ("写真.jpg") or in bytes of no encoding.
        {"caf\xe9.jpg", 0x0800, "cafΘ.jpg"},
        {"\x8e\xca\x90\x5e.jpg", 0, "Ä╩É^.jpg"},
        {"\x81\x8d\x8f\x90\x9d", 0, "üìÅÉ¥"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decodeEntryName(recordNamed(c.bytes, c.flags)), c.expected) << c.expected;
}

TEST(EntryName, UndecodableMsdosDirectoryStaysADirectory) {
    auto record = recordNamed("\x81\x8d\x8f\x90\x9d");
    record.versionMadeBy = 0x0014;
    record.externalFileAttributes = 0x10;
    ArchiveEntry entry(nullptr, record);
    EXPECT_EQ(entry.fileName(), "üìÅÉ¥");
    EXPECT_EQ(entry.type(), ArchiveEntry::DirectoryType::directory);
}

struct PathCase {
    const char* name;
    std::optional<std::string> expected;
};

// A name is a label: what would climb out of the archive or start at a root is dropped from it,
// not the picture it names.
TEST(EntryPath, NamesBecomeRelativePathsWithoutClimbingOrRootSegments) {
    const PathCase cases[] = {
        {"a/b.jpg", "a/b.jpg"},
        {"dir/", "dir"},
        {"./a//b/./c.png", "a/b/c.png"},
        {"photos\\holiday.jpg", "photos/holiday.jpg"},
        {"a\\..\\b.jpg", "a/b.jpg"},
        {"../evil.jpg", "evil.jpg"},
        {"a/../../evil.jpg", "a/evil.jpg"},
        {"/etc/passwd", "etc/passwd"},
        {"//server\\share/x.jpg", "server/share/x.jpg"},
        {"C:/x.jpg", "x.jpg"},
        {"C:\\photos\\x.jpg", "photos/x.jpg"},
        {"a/C:/x.jpg", "a/C:/x.jpg"},
        {"..foo/bar..", "..foo/bar.."},
        {"a/..", "a"},
        {"..", std::nullopt},
        {"/", std::nullopt},
        {"\\..\\.\\", std::nullopt},
        {"", std::nullopt},
        {"./", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto path = normalizedEntryPath(c.name);
        EXPECT_EQ(path, c.expected) << c.name;
        if (!path) continue;
        // Joined to a folder, the path stays inside it.
        const auto joined = std::filesystem::path("/tmp/inside") / *path;
        EXPECT_EQ(joined.lexically_normal().string().rfind("/tmp/inside/", 0), 0u) << c.name;
    }
    EXPECT_FALSE(normalizedEntryPath(std::string("a\0b", 3)));
}

}  // namespace
}  // namespace gm::zip
