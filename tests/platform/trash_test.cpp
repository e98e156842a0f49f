// SPDX-License-Identifier: MIT
// The trash: the names items take there (shortened when the info file's name would be too long,
// numbered when taken), and moves of items whose names are long, taken or not UTF-8.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/files/trash.h"
#include "platform/files/trash_name.h"

namespace gm::platform {
namespace {

std::string repeated(char c, std::size_t count) {
    return std::string(count, c);
}

TEST(TrashName, NamesFitTheInfoFileAndStayUnique) {
    const std::string long254 = repeated('a', 250) + ".jpg";
    const std::string long255 = repeated('b', 251) + ".png";
    // "é" is two bytes: a cut between them would leave a byte that is not UTF-8.
    std::string accented;
    while (accented.size() < 250) accented += "\xC3\xA9";
    accented += ".jpg";
    const std::string notUtf8 = "bad\xFF\xFE" + repeated('c', 246) + ".gif";
    struct Case {
        const char* what;
        std::string name;
        unsigned attempt;
        std::string expected;
    };
    const Case cases[] = {
        {"a short name stays", "photo.jpg", 1, "photo.jpg"},
        {"a taken short name is numbered", "photo.jpg", 2, "photo.2.jpg"},
        {"a name without an extension is numbered at its end", "README", 3, "README.3"},
        {"a hidden name keeps its leading dot", ".hidden", 2, ".hidden.2"},
        {"245 bytes fit beside .trashinfo", repeated('d', 245), 1, repeated('d', 245)},
        {"246 bytes are cut to 245", repeated('d', 246), 1, repeated('d', 245)},
        {"a 254-byte name is cut, keeping its extension", long254, 1, repeated('a', 241) + ".jpg"},
        {"a 255-byte name is cut, keeping its extension", long255, 1, repeated('b', 241) + ".png"},
        {"a cut name that is taken is cut further for its number", long254, 12,
         repeated('a', 238) + ".12.jpg"},
        {"a cut never splits a UTF-8 character", accented, 1, accented.substr(0, 240) + ".jpg"},
        {"bytes that are not UTF-8 are kept as they are", notUtf8, 1,
         notUtf8.substr(0, 241) + ".gif"},
        {"a long extension is cut as part of the name", "x." + repeated('e', 250), 1,
         "x." + repeated('e', 243)},
        {"an empty name has no entry", "", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = trashEntryName(c.name, c.attempt);
        EXPECT_EQ(name, c.expected);
        EXPECT_LE(name.size() + kTrashInfoSuffix.size(), 255u);
    }
    // A file system with shorter names cuts further.
    EXPECT_EQ(trashEntryName(long254, 1, 143), repeated('a', 129) + ".jpg");
}

std::string trashedText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The tests' home and data folder share one temporary folder (tests/support/test_main.cpp), so
// files made under the home go to the private trash in the data folder.
class TrashMoveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = std::string(std::getenv("HOME")) + "/long-XXXXXX";
        ASSERT_NE(::mkdtemp(folder.data()), nullptr);
        trash = std::string(std::getenv("XDG_DATA_HOME")) + "/Trash";
    }
    std::string make(const std::string& name, const std::string& text) {
        const std::string path = folder + "/" + name;
        std::ofstream(path) << text;
        return path;
    }
    std::string folder;
    std::string trash;
};

TEST_F(TrashMoveTest, ANameTooLongForTheInfoFileIsTrashedUnderAShorterUniqueOne) {
    // Two 255-byte names that differ only past the cut.
    const std::string first = make(repeated('n', 246) + "1.jpg", "one");
    const std::string second = make(repeated('n', 246) + "2.jpg", "two");
    ASSERT_TRUE(moveItemToTrash(first));
    ASSERT_TRUE(moveItemToTrash(second));
    EXPECT_NE(::access(first.c_str(), F_OK), 0);
    EXPECT_NE(::access(second.c_str(), F_OK), 0);
    // Both are cut to the same name: the second takes the next number.
    const std::string cut = repeated('n', 241) + ".jpg";
    const std::string numbered = repeated('n', 239) + ".2.jpg";
    EXPECT_EQ(trashedText(trash + "/files/" + cut), "one");
    EXPECT_EQ(trashedText(trash + "/files/" + numbered), "two");
    // The info file keeps the whole path (percent-encoded, which leaves these bytes as they are).
    const std::string info = trashedText(trash + "/info/" + numbered + ".trashinfo");
    EXPECT_EQ(info.rfind("[Trash Info]\nPath=" + second + "\nDeletionDate=", 0), 0u) << info;
    for (const std::string& name : {cut, numbered}) {
        ::unlink((trash + "/files/" + name).c_str());
        ::unlink((trash + "/info/" + name + ".trashinfo").c_str());
    }
    ::rmdir(folder.c_str());
}

// A file left in the trash's files without its info file is never written over.
TEST_F(TrashMoveTest, AnItemInTheTrashWithoutItsInfoKeepsItsName) {
    std::filesystem::create_directories(trash + "/files");
    std::ofstream(trash + "/files/orphan.jpg") << "old";
    const std::string path = make("orphan.jpg", "new");
    ASSERT_TRUE(moveItemToTrash(path));
    EXPECT_EQ(trashedText(trash + "/files/orphan.jpg"), "old");
    EXPECT_EQ(trashedText(trash + "/files/orphan.2.jpg"), "new");
    EXPECT_EQ(::access((trash + "/info/orphan.2.jpg.trashinfo").c_str(), F_OK), 0);
    EXPECT_NE(::access((trash + "/info/orphan.jpg.trashinfo").c_str(), F_OK), 0);
    for (const char* name : {"orphan.jpg", "orphan.2.jpg"}) {
        ::unlink((trash + "/files/" + name).c_str());
        ::unlink((trash + "/info/" + name + ".trashinfo").c_str());
    }
    ::rmdir(folder.c_str());
}

}  // namespace
}  // namespace gm::platform
