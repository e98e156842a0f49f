// SPDX-License-Identifier: MIT
// Favourites over the "favorite" settings suite (in the test's private settings folder).

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>

#include "platform/dispatch/dispatch.h"
#include "platform/settings/settings_store.h"
#include "sources/favorite_data.h"
#include "sources_test_support.h"

using namespace gm::sources;
using gm::platform::SettingList;
using gm::platform::SettingsStore;
using gm::platform::SettingValue;

namespace {

// Checks FavoriteData from several sides: what its calls return, what the settings suite holds
// under this key, and in some tests what the settings file or a live scanner shows. The suite and
// the cache outlive a single test, so the fixture resets them before and after. A test that
// rewrites the suite or its file behind FavoriteData's back calls clearCache before reading,
// because paths may otherwise answer from the cache.
constexpr const char* kKey = "favorite_tag_0";

SettingsStore& suite() {
    return SettingsStore::suite("favorite");
}

// Each test starts from an empty suite and an empty cache.
class FavoriteDataTest : public ::testing::Test {
  protected:
    void SetUp() override {
        suite().remove(kKey);
        // The value kept aside lives under a key of its own, so removing kKey does not take it
        // along.
        suite().remove(std::string(kKey) + ".unreadable");
        FavoriteData::clearCache();
    }
    void TearDown() override { SetUp(); }

    TempFolder dir;
};

// Asks the suite directly, past the cache, and tells an absent key (nullopt) from a stored empty
// list.
std::optional<SettingValue> stored() {
    return suite().value(kKey);
}

SettingValue listOf(const std::vector<std::string>& paths) {
    return SettingList(paths.begin(), paths.end());
}

}  // namespace

TEST_F(FavoriteDataTest, AddTakesFoldersArchivesAndPicturesOnce) {
    dir.makeFolder("f");
    dir.writeFile("a.zip");
    dir.writeFile("p.jpg");
    dir.writeFile("t.txt");
    const std::vector<std::string> five{dir.path("f"), dir.path("a.zip"), dir.path("p.jpg"),
                                        dir.path("t.txt"), dir.path("missing")};
    // The folder, the archive and the picture count; the text file and the missing path do not, so
    // 3 of 5.
    EXPECT_EQ(FavoriteData::add(five), 3);
    const auto expected =
        std::vector<std::string>{dir.path("f"), dir.path("a.zip"), dir.path("p.jpg")};
    EXPECT_EQ(FavoriteData::paths(), expected);
    EXPECT_EQ(stored(), listOf(expected));
    // The cache is left alone here on purpose of the check below: the list is still known, nothing
    // new is added, and an add without effect does not write the key again.
    suite().remove(kKey);
    EXPECT_EQ(FavoriteData::add(five), 0);
    EXPECT_FALSE(stored().has_value());
    // Other spellings of listed paths add nothing: "f/./" is still the folder f.
    EXPECT_EQ(FavoriteData::add({dir.path("p.jpg/"), dir.path("f/./")}), 0);
}

TEST_F(FavoriteDataTest, ToggleAppendsAndRemovesWithoutATypeCheck) {
    const std::string missing = dir.path("missing");
    // The result counts what was added: 1 as the missing path goes in, 0 as it comes out again.
    EXPECT_EQ(FavoriteData::toggle({missing}), 1);
    EXPECT_EQ(stored(), listOf({missing}));
    EXPECT_EQ(FavoriteData::toggle({missing}), 0);
    // Taking out the last favourite stores an empty list rather than removing the key.
    EXPECT_EQ(stored(), listOf({}));
    EXPECT_EQ(FavoriteData::toggle({}), 0);
}

TEST_F(FavoriteDataTest, RemoveOfNonFavouritesStoresNothing) {
    FavoriteData::remove({dir.path("x")});
    // Removing a path that is not listed must not create the key.
    EXPECT_FALSE(stored().has_value());
    FavoriteData::toggle({dir.path("x"), dir.path("y")});
    FavoriteData::remove({dir.path("x")});
    EXPECT_EQ(stored(), listOf({dir.path("y")}));
}

TEST_F(FavoriteDataTest, ContainsNeedsEveryPath) {
    FavoriteData::toggle({dir.path("x")});
    // True means that no given path is missing from the list, so an empty request is true even
    // though other favourites exist.
    EXPECT_TRUE(FavoriteData::contains({}));
    EXPECT_TRUE(FavoriteData::contains({dir.path("x")}));
    EXPECT_FALSE(FavoriteData::contains({dir.path("x"), dir.path("y")}));
}

TEST_F(FavoriteDataTest, StoredDataOfAnotherShapeReadsAsNoFavourites) {
    for (const SettingValue& odd :
         {SettingValue("/a/plain/string"), SettingValue(SettingList{1, 2})}) {
        suite().set(kKey, odd);
        FavoriteData::clearCache();
        EXPECT_TRUE(FavoriteData::paths().empty());
        // Reading leaves the odd value in the suite as it was.
        EXPECT_EQ(stored(), odd);
    }
}

// A value that is no list at all (one the store cannot read, a number, a text) reads as no
// favourites and is named once; the next change keeps it, as the file spelt it, under
// "favorite_tag_0.unreadable", and stores the list in its place.
TEST_F(FavoriteDataTest, AValueThatIsNoListIsKeptAsideByTheNextChange) {
    const QString file = QFile::decodeName(QByteArray::fromStdString(suite().filePath()));
    const std::string aside = std::string(kKey) + ".unreadable";
    const std::string star = dir.writeFile("star.png");
    // In turn: an int whose text is no number, a readable int, and a readable string; none is a
    // list.
    for (const char* spelling : {R"({"int":"x"})", R"({"int":"5"})", R"({"string":"/a/b"})"}) {
        SCOPED_TRACE(spelling);
        // Drops the value the previous pass kept aside, so the check below sees this pass's own.
        suite().remove(aside);
        {
            QFile out(file);
            ASSERT_TRUE(QDir().mkpath(QFileInfo(out).absolutePath()));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // Written straight to the file, since the first spelling stands for no value that
            // could be passed to set.
            out.write(QByteArray(R"({"format":"glintmosaic-settings","version":1,"values":{")") +
                      kKey + "\":" + spelling + "}}");
        }
        testing::internal::CaptureStderr();
        // Both steps are needed: reload makes the suite read the new file, clearCache makes
        // FavoriteData ask the suite again.
        suite().reload();
        FavoriteData::clearCache();
        EXPECT_TRUE(FavoriteData::paths().empty());
        // The second read is there to show that the message is not repeated.
        EXPECT_TRUE(FavoriteData::paths().empty());
        const std::string said = testing::internal::GetCapturedStderr();
        const std::string named = "\"" + std::string(kKey) + "\"";
        EXPECT_NE(said.find(named), std::string::npos) << said;
        // First and last match at the same position means the key was named exactly once. The
        // quotes in the search text keep the longer ".unreadable" key from matching.
        EXPECT_EQ(said.find(named), said.rfind(named)) << said;

        testing::internal::CaptureStderr();
        EXPECT_EQ(FavoriteData::toggle({star}), 1);
        testing::internal::GetCapturedStderr();
        QFile in(file);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QJsonObject values =
            QJsonDocument::fromJson(in.readAll()).object()["values"].toObject();
        // Parsing the spelling inside an array and taking element 0 gives a JSON value, so the
        // comparison ignores spacing in the file.
        EXPECT_EQ(values[QString::fromStdString(aside)],
                  QJsonDocument::fromJson("[" + QByteArray(spelling) + "]")[0]);
        EXPECT_EQ(stored(), listOf({star}));
    }
}

// The elements of a stored list that are no path (one the store could not read, one of another
// kind) hide none of its favourites, and stay: a change writes them back after the paths, as the
// file spelt them.
TEST_F(FavoriteDataTest, ElementsThatAreNoPathHideNoFavouriteAndAreKept) {
    const std::string folder = dir.makeFolder("f");
    const std::string picture = dir.writeFile("p.jpg");
    const std::string starred = dir.writeFile("q.jpg");
    const auto path = [](const std::string& p) {
        return QJsonObject{{"string", QString::fromStdString(p)}};
    };
    // The file spells an int as text, so "3" is a readable number while "x" cannot be read.
    const QJsonObject unreadable{{"int", "x"}}, number{{"int", "3"}};
    const auto fileWith = [](const QJsonArray& list) {
        const QJsonObject values{{kKey, QJsonObject{{"list", list}}}};
        return QJsonDocument(QJsonObject{{"format", "glintmosaic-settings"},
                                         {"version", 1},
                                         {"values", values}})
            .toJson();
    };
    const QString file = QFile::decodeName(QByteArray::fromStdString(suite().filePath()));
    {
        QFile out(file);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(out).absolutePath()));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The unreadable element sits between the two paths, so a reader that stopped at it would
        // lose the picture.
        out.write(fileWith({path(folder), unreadable, path(picture), number}));
    }
    testing::internal::CaptureStderr();
    suite().reload();
    FavoriteData::clearCache();
    EXPECT_EQ(FavoriteData::paths(), (std::vector<std::string>{folder, picture}));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("1 element of \"favorite_tag_0\""), std::string::npos) << said;
    EXPECT_NE(said.find("1 element of \"favorite_tag_0\" is not"), std::string::npos) << said;
    EXPECT_TRUE(FavoriteData::contains({picture}));
    const auto scanner = FavoriteData::scanner();
    // The folder and the picture make 2; the odd elements add no entry to the scanner.
    EXPECT_EQ(scanner->dirs()->size() + scanner->images()->size(), 2u);

    EXPECT_EQ(FavoriteData::toggle({starred}), 1);
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QJsonValue saved =
        QJsonDocument::fromJson(in.readAll()).object()["values"].toObject()[kKey];
    // The new path joins the other paths, ahead of the odd elements, which move to the end but
    // keep their order: unreadable, then number.
    EXPECT_EQ(saved.toObject()["list"].toArray(),
              (QJsonArray{path(folder), path(picture), path(starred), unreadable, number}));
    // The scanner obtained before the toggle follows it, going from 2 entries to 3.
    EXPECT_EQ(scanner->dirs()->size() + scanner->images()->size(), 3u);
    suite().reload();
    FavoriteData::clearCache();
    EXPECT_EQ(FavoriteData::paths(), (std::vector<std::string>{folder, picture, starred}));
}

TEST_F(FavoriteDataTest, FavouritesSurviveARestartOfTheStore) {
    dir.makeFolder("kept");
    FavoriteData::add({dir.path("kept")});
    // A second store on the same file sees what was saved, not what the first one holds in memory.
    SettingsStore reopened(suite().filePath());
    EXPECT_EQ(reopened.value(kKey), listOf({dir.path("kept")}));
    suite().reload();
    FavoriteData::clearCache();
    EXPECT_EQ(FavoriteData::paths(), std::vector<std::string>{dir.path("kept")});
}

// A path is bytes: favourites whose names are not UTF-8 come back whole after a restart, so the
// start-up check finds them.
TEST_F(FavoriteDataTest, NamesThatAreNotUtf8SurviveARestart) {
    // The literal is split because a hex escape takes in every hex digit after it, and the "d" of
    // "dir" is one.
    const std::string folder = dir.makeFolder(
        "bad\xff\xfe"
        "dir");
    const std::string picture = dir.writeFile(
        "bad\xff\xfe"
        "dir/pic\xff.jpg");
    ASSERT_EQ(FavoriteData::add({folder, picture}), 2);
    suite().reload();
    FavoriteData::clearCache();
    const std::vector<std::string> both{folder, picture};
    EXPECT_EQ(FavoriteData::paths(), both);
    auto scanner = FavoriteData::scanner();
    // Both entries show up only if the bytes of the names came back unchanged, as the scanner
    // shows what exists on disk.
    EXPECT_EQ(scanner->dirs()->size() + scanner->images()->size(), 2u);
    EXPECT_EQ(stored(), listOf(both));
}

TEST_F(FavoriteDataTest, TheScannerShowsWhatExistsAndTheCheckDropsWhatVanished) {
    dir.makeFolder("f");
    dir.writeFile("p.png");
    // Two paths exist, gone.jpg is missing from a folder that is there, and the last lies under a
    // mount folder that is absent. The check drops gone.jpg and keeps the last.
    const std::vector<std::string> four{dir.path("f"), dir.path("p.png"), dir.path("gone.jpg"),
                                        "/media/NotMounted/x.jpg"};
    suite().set(kKey, listOf(four));
    auto scanner = FavoriteData::scanner();
    EXPECT_EQ(scanner->dirs()->size() + scanner->images()->size(), 2u);
    // While someone holds the scanner, a further call returns the same one.
    EXPECT_EQ(FavoriteData::scanner(), scanner);
    // Added while the check runs: survives its completion.
    dir.writeFile("late.jpg");
    EXPECT_EQ(FavoriteData::add({dir.path("late.jpg")}), 1);
    const std::vector<std::string> expected{dir.path("f"), dir.path("p.png"),
                                            "/media/NotMounted/x.jpg", dir.path("late.jpg")};
    // The check finishes in the background, so the main loop has to run until its result reaches
    // the list.
    ASSERT_TRUE(gm::platform::runMainUntil([&] { return FavoriteData::paths() == expected; }, 20));
    EXPECT_EQ(stored(), listOf(expected));
    // These are p.png and late.jpg; the path under /media stays in the list but is not shown.
    EXPECT_EQ(scanner->images()->size(), 2u);
    EXPECT_EQ(scanner->dirs()->size(), 1u);
}

TEST_F(FavoriteDataTest, ALetGoScannerIsBuiltAgainFromTheList) {
    dir.writeFile("p.png");
    FavoriteData::add({dir.path("p.png")});
    // The returned pointer is a temporary that dies with this statement, so expiry shows that
    // FavoriteData holds no owning reference.
    std::weak_ptr<Scanner> first = FavoriteData::scanner();
    EXPECT_TRUE(first.expired());
    dir.writeFile("q.png");
    FavoriteData::add({dir.path("q.png")});
    auto second = FavoriteData::scanner();
    // Counts q.png too, which was added while no scanner was alive.
    EXPECT_EQ(second->images()->size(), 2u);
}

// A star the suite refuses to store (a FIFO took its file's place) is not kept: the list, the
// suite and the live scanner stay as stored, and the file is named for the caller to tell; the
// next change that can be stored goes in as usual.
TEST_F(FavoriteDataTest, AChangeTheSuiteRefusesIsUndoneAndNamesTheFile) {
    dir.writeFile("kept.png");
    dir.writeFile("star.png");
    const std::string kept = dir.path("kept.png"), star = dir.path("star.png");
    ASSERT_EQ(FavoriteData::add({kept}), 1);
    const auto scanner = FavoriteData::scanner();
    const std::string file = suite().filePath();
    struct Case {
        const char* name;
        std::function<std::int64_t()> change;
    };
    const Case cases[] = {
        {"add", [&] { return FavoriteData::add({star}); }},
        {"toggle on", [&] { return FavoriteData::toggle({star}); }},
        {"toggle off", [&] { return FavoriteData::toggle({kept}); }},
        {"remove",
         [&] {
             // remove returns nothing, so the 0 is supplied to fit the shared check on the result.
             FavoriteData::remove({kept});
             return std::int64_t{0};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file must go first, as mkfifo fails on a name that is taken.
        ASSERT_EQ(::unlink(file.c_str()), 0);
        ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        testing::internal::CaptureStderr();
        // Taking a path out gives 0 on success as well, so for those cases the checks on list,
        // suite and scanner below are what prove the undo.
        EXPECT_EQ(c.change(), 0);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(FavoriteData::refusedFile(), file);
        EXPECT_EQ(FavoriteData::paths(), std::vector<std::string>{kept});
        EXPECT_TRUE(FavoriteData::contains({kept}));
        EXPECT_FALSE(FavoriteData::contains({star}));
        EXPECT_EQ(stored(), listOf({kept}));
        EXPECT_EQ(scanner->images()->size(), 1u);
        // Clears the FIFO away so that the next set can create a regular file, which the following
        // pass unlinks in turn.
        ASSERT_EQ(::unlink(file.c_str()), 0);
        // Saved once the file may be written: the refused value did not linger in the suite.
        ASSERT_TRUE(suite().set("other", 1));
        // Saving the unrelated key wrote the suite's other values too, so a fresh store shows what
        // the suite really held for kKey.
        EXPECT_EQ(SettingsStore(file).value(kKey), listOf({kept}));
    }
    EXPECT_EQ(FavoriteData::add({star}), 1);
    // A change that is stored also clears the name of the refused file.
    EXPECT_EQ(FavoriteData::refusedFile(), std::nullopt);
    EXPECT_EQ(SettingsStore(file).value(kKey), listOf({kept, star}));
    EXPECT_EQ(scanner->images()->size(), 2u);
    // The fixture removes just the favourite keys, so this one has to be removed here.
    suite().remove("other");
}
