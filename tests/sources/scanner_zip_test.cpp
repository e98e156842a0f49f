// SPDX-License-Identifier: MIT
// The archive scanner over small archives written by the test.

#include <gtest/gtest.h>

#include "fakes/fake_scanner.h"
#include "fakes/zip_writer.h"
#include "imaging/image_zip_source.h"
#include "sources/scanner_zip.h"
#include "sources_test_support.h"
#include "zip/archive_entry.h"

using namespace gm::sources;
using namespace gm::sources::testing;
using Change = ScannerChangeType;

namespace {

// Tests the archive scanner on real files: a test writes a small archive into a temporary folder,
// opens it with archiveScanner and loads it, then compares the listed paths. A picture's path is
// the path of the archive followed by the entry's name in a normalised form, so the expected
// values are built from the same temporary folder. The archive must be written before the first
// load, because a scanner that has loaded does not read the file again.
std::shared_ptr<ScannerZip> archiveScanner(const std::string& path) {
    return ScannerZip::init(path, 0, nullptr, ScannerSortKey::name);
}

// Keeps the order of the listing, so comparing the result checks the sorting as well as the
// content.
std::vector<std::string> imagePaths(Scanner& scanner) {
    std::vector<std::string> paths;
    for (const auto& image : *scanner.images()) paths.push_back(image->path());
    return paths;
}

}  // namespace

TEST(ScannerZip, UnreadableArchivesEndLoadedAndEmpty) {
    TempFolder dir;
    ASSERT_TRUE(writeStoredZip(dir.path("empty.zip"), {}));
    dir.writeFile("fake.zip", "this is no archive");
    // An archive without entries, a file that is no archive and a file that does not exist all end
    // in the same state: loaded, empty, index 0 and the flag prevOut.
    for (const char* name : {"empty.zip", "fake.zip", "missing.zip"}) {
        auto scanner = archiveScanner(dir.path(name));
        scanner->load();
        EXPECT_TRUE(scanner->isLoaded()) << name;
        EXPECT_TRUE(scanner->isEmpty()) << name;
        EXPECT_EQ(scanner->imageIndex(), 0);
        EXPECT_EQ(scanner->imageIndexFlag(), ScannerIndexFlag::prevOut) << name;
    }
    // A second load does not read the file again.
    auto scanner = archiveScanner(dir.path("later.zip"));
    // The file does not exist yet. The failed load still counts as loaded, so the archive written
    // next is not picked up by the second load.
    scanner->load();
    ASSERT_TRUE(writeStoredZip(dir.path("later.zip"), {{"p.jpg", "x"}}));
    scanner->load();
    EXPECT_TRUE(scanner->images()->empty());
}

TEST(ScannerZip, OnlyPictureFilesOtherThanSvgAreListed) {
    TempFolder dir;
    ASSERT_TRUE(writeStoredZip(
        dir.path("a.zip"),
        {{"folder/", ""}, {"drawing.svg", "<svg/>"}, {"notes.txt", "x"}, {"inner.zip", "x"}}));
    auto scanner = archiveScanner(dir.path("a.zip"));
    scanner->load();
    EXPECT_TRUE(scanner->images()->empty());
    // Neither the folder entry nor the archive inside the archive becomes a child scanner.
    EXPECT_TRUE(scanner->dirs()->empty());
}

TEST(ScannerZip, PicturesOfInnerFoldersAreListedFlatAndSortedByInnerPath) {
    TempFolder dir;
    // The contents are 1, 2 and 3 bytes long, in the reverse of the order by name, so that sorting
    // by bytes later on visibly changes the list. The capital extension checks that case does not
    // matter in picking pictures.
    ASSERT_TRUE(writeStoredZip(dir.path("a.zip"),
                               {{"top.JPG", "x"}, {"b/2.png", "xx"}, {"a/1.jpg", "xxx"}}));
    auto scanner = archiveScanner(dir.path("a.zip"));
    auto listener = std::make_shared<RecordingListener>();
    scanner->addListener(listener);
    scanner->load();
    ASSERT_EQ(imagePaths(*scanner),
              (std::vector<std::string>{dir.path("a.zip/a/1.jpg"), dir.path("a.zip/b/2.png"),
                                        dir.path("a.zip/top.JPG")}));
    EXPECT_EQ(scanner->imageIndexFlag(), ScannerIndexFlag::normal);
    // The listener was there before the load, yet the load itself tells it nothing.
    EXPECT_TRUE(listener->changes.empty());
    EXPECT_NE(scanner->archive(), nullptr);

    // Reloading an unchanged archive returns false and keeps the three pictures.
    EXPECT_FALSE(scanner->reload());
    EXPECT_EQ(scanner->images()->size(), 3u);
    scanner->setSortKey(ScannerSortKey::name);
    // The scanner was made with the key name, so setting it again is no change and nothing is
    // sent.
    EXPECT_TRUE(listener->changes.empty());
    scanner->setSortKey(ScannerSortKey::byte);
    EXPECT_EQ(listener->changes, std::vector<Change>{Change::sorted});
    EXPECT_EQ(imagePaths(*scanner).front(), dir.path("a.zip/top.JPG"));
}

TEST(ScannerZip, EntryNamesAreNormalisedIntoPicturePaths) {
    TempFolder dir;
    // A segment of a single dot and an empty segment both disappear: ./x.jpg becomes x.jpg and
    // in//y.png becomes in/y.png.
    ASSERT_TRUE(writeStoredZip(dir.path("a.zip"), {{"./x.jpg", "x"}, {"in//y.png", "x"}}));
    auto scanner = archiveScanner(dir.path("a.zip"));
    scanner->load();
    EXPECT_EQ(imagePaths(*scanner),
              (std::vector<std::string>{dir.path("a.zip/in/y.png"), dir.path("a.zip/x.jpg")}));
}

// Names written on other systems or with climbing or root segments keep their pictures: a name
// is a label, shown with backslashes as separators and without those segments.
TEST(ScannerZip, NamesWithBackslashesOrClimbingSegmentsKeepTheirPictures) {
    TempFolder dir;
    // Climbing segments are dropped, not resolved: b/../c.jpg becomes b/c.jpg and keeps its b. The
    // drive goes too, so C:\scans\d.png becomes scans/d.png. The last name is not valid UTF-8 and
    // is read as code page 437, where the byte E9 is Θ.
    ASSERT_TRUE(writeStoredZip(dir.path("a.zip"), {{"photos\\holiday.jpg", "x"},
                                                   {"plain.jpg", "x"},
                                                   {"/abs.jpg", "x"},
                                                   {"../escape.jpg", "x"},
                                                   {"b/../c.jpg", "x"},
                                                   {"C:\\scans\\d.png", "x"},
                                                   {"caf\xe9.jpg", "x"}}));
    auto scanner = archiveScanner(dir.path("a.zip"));
    scanner->load();
    EXPECT_EQ(imagePaths(*scanner),
              (std::vector<std::string>{
                  dir.path("a.zip/abs.jpg"), dir.path("a.zip/b/c.jpg"), dir.path("a.zip/cafΘ.jpg"),
                  dir.path("a.zip/escape.jpg"), dir.path("a.zip/photos/holiday.jpg"),
                  dir.path("a.zip/plain.jpg"), dir.path("a.zip/scans/d.png")}));
}

// Names that normalise to one path must never make one entry's picture show for another.
TEST(ScannerZip, EntriesNamingOnePathAreListedOnceWithTheFirstEntrysBytes) {
    TempFolder dir;
    // Three spellings lead to p/1.jpg and three entries to q/2.jpg. In the second group the first
    // entry is the one that needs normalising, which shows that position in the archive decides
    // and not an exact spelling.
    ASSERT_TRUE(writeStoredZip(dir.path("a.zip"), {{"p/1.jpg", "first"},
                                                   {"p/./1.jpg", "second"},
                                                   {"p//1.jpg", "third"},
                                                   {"q//2.jpg", "fourth"},
                                                   {"q/2.jpg", "fifth"},
                                                   {"q/2.jpg", "sixth"}}));
    auto scanner = archiveScanner(dir.path("a.zip"));
    scanner->load();
    ASSERT_EQ(imagePaths(*scanner),
              (std::vector<std::string>{dir.path("a.zip/p/1.jpg"), dir.path("a.zip/q/2.jpg")}));
    // The paths look the same whichever entry was kept, so only the content can show that it was
    // the first.
    std::vector<std::string> bytes;
    for (const auto& image : *scanner->images()) {
        // The list holds pictures by their general type; the archive entry is reached through the
        // concrete one. The assertion after the cast ends the test before a null pointer could be
        // used.
        const auto* member = dynamic_cast<gm::imaging::ImageZipSource*>(image.get());
        ASSERT_NE(member, nullptr);
        const auto data = member->archiveEntry()->data(true);
        bytes.emplace_back(data.begin(), data.end());
    }
    EXPECT_EQ(bytes, (std::vector<std::string>{"first", "fourth"}));
}
