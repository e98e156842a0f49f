// SPDX-License-Identifier: MIT
// Folder and list scanners over real temporary folders.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>

#include "fakes/fake_scanner.h"
#include "platform/text/date_parse.h"
#include "sources/scanner_local.h"
#include "sources/scanner_zip.h"
#include "sources_test_support.h"

using namespace gm::sources;
using namespace gm::sources::testing;
using Change = ScannerChangeType;
namespace fs = std::filesystem;

namespace {

// Asking for images() also loads a scanner that has not been listed yet, so calling this can
// itself cause an updated notice.
std::vector<std::string> imagePaths(Scanner& scanner) {
    std::vector<std::string> paths;
    for (const auto& image : *scanner.images()) paths.push_back(image->path());
    return paths;
}

std::vector<std::string> dirUrls(Scanner& scanner) {
    std::vector<std::string> urls;
    // A scanner made from a list has no URL; the placeholder keeps such an entry visible in a
    // failed comparison instead of throwing.
    for (const auto& dir : *scanner.dirs()) urls.push_back(dir->url().value_or("<none>"));
    return urls;
}

// A folder scanner with a listener attached before anything is loaded, so the notice of the first
// listing is recorded too. Tests that care about later changes clear the record first.
struct Listed {
    explicit Listed(const std::string& root)
        : scanner(ScannerLocal::init(root, nullptr, ScannerSortKey::name)) {
        // Both members are initialized by the time this body runs, although the listener is
        // declared after the scanner.
        scanner->addListener(listener);
    }
    std::shared_ptr<ScannerLocal> scanner;
    std::shared_ptr<RecordingListener> listener = std::make_shared<RecordingListener>();
};

}  // namespace

TEST(ScannerLocal, ListsPicturesFoldersAndArchivesOneLevelDeep) {
    TempFolder dir;
    for (const char* name : {"a.jpg", "B.PNG", "c.txt", "d.zip", "e.ZIP", ".hidden.jpg"}) {
        dir.writeFile(name);
    }
    dir.makeFolder("sub");
    dir.writeFile("sub/deep.jpg");
    Listed listed(dir.root());
    // Has to come before the getters below, since the first of them loads the scanner.
    EXPECT_FALSE(listed.scanner->isLoaded());
    // The text file, the hidden picture and the one inside sub are left out. The ending B.PNG is
    // accepted in capitals, and the order ignores case: by bytes, B would come before a.
    EXPECT_EQ(imagePaths(*listed.scanner),
              (std::vector<std::string>{dir.path("a.jpg"), dir.path("B.PNG")}));
    // Archives and folders share one list, sorted together. Unlike the picture's ending, the
    // archive's must be in small letters, so e.ZIP is absent.
    EXPECT_EQ(dirUrls(*listed.scanner),
              (std::vector<std::string>{dir.path("d.zip"), dir.path("sub")}));
    EXPECT_NE(dynamic_cast<ScannerZip*>((*listed.scanner->dirs())[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<ScannerLocal*>((*listed.scanner->dirs())[1].get()), nullptr);
    EXPECT_EQ((*listed.scanner->dirs())[1]->parent(), listed.scanner);
    // Children are created unlisted; each one reads its folder when it is itself asked.
    EXPECT_FALSE((*listed.scanner->dirs())[1]->isLoaded());
    // All the getter calls above caused one listing and therefore one notice.
    EXPECT_EQ(listed.listener->changes, std::vector<Change>{Change::updated});
}

TEST(ScannerLocal, LinksAmongTheEntriesAreNotFollowed) {
    TempFolder dir;
    dir.makeFolder("real");
    dir.writeFile("real/p.png");
    fs::create_directory_symlink(dir.path("real"), dir.path("linkdir"));
    fs::create_symlink(dir.path("real/p.png"), dir.path("link.png"));
    Listed listed(dir.root());
    // A link to a folder is left out of the children, while the link to a picture is kept below
    // under its own path, not that of its target.
    EXPECT_EQ(dirUrls(*listed.scanner), (std::vector<std::string>{dir.path("real")}));
    EXPECT_EQ(imagePaths(*listed.scanner), (std::vector<std::string>{dir.path("link.png")}));
    // A link to a folder opened as a folder is listed through the link.
    Listed viaLink(dir.path("linkdir"));
    EXPECT_EQ(imagePaths(*viaLink.scanner), (std::vector<std::string>{dir.path("linkdir/p.png")}));
}

// The listing leaves the status of plain files unread; their pictures read size and dates from
// the file when asked, a link's picture and an archive keep what the listing read.
TEST(ScannerLocal, PicturesAndArchivesGiveTheSizesAndDatesOfTheirFiles) {
    TempFolder dir;
    dir.writeFile("big.jpg", std::string(300, 'x'));
    const std::string small = dir.writeFile("small.jpg", std::string(20, 'x'));
    const std::string gone = dir.writeFile("gone.jpg", std::string(5, 'x'));
    dir.writeFile("pages.zip", std::string(7, 'z'));
    fs::create_symlink(dir.path("big.jpg"), dir.path("link.jpg"));
    // The first entry is the access time, the second the modification time. They differ by 500
    // nanoseconds, so the addDate() check below can pass only with the second, read at full
    // precision.
    const struct timespec times[2] = {{978307200, 0}, {978307200, 500}};
    ASSERT_EQ(::utimensat(AT_FDCWD, small.c_str(), times, 0), 0);

    Listed listed(dir.root());
    listed.scanner->load();
    // Removed after the listing, so the picture object remains but its file cannot be read when
    // the size is first asked for: the size is then 0 and the dates are empty.
    std::filesystem::remove(gone);
    const auto picture = [&](const char* name) {
        // value() throws when the path was not listed, so a missing picture fails the test instead
        // of yielding a wrong one.
        return listed.scanner->images()->at(listed.scanner->indexOfUrl(dir.path(name)).value());
    };
    EXPECT_EQ(picture("big.jpg")->fileSize(), 300u);
    EXPECT_EQ(picture("small.jpg")->fileSize(), 20u);
    EXPECT_EQ(picture("small.jpg")->addDate(), gm::platform::dateFromUnixTime(978307200, 500));
    EXPECT_EQ(picture("gone.jpg")->fileSize(), 0u);
    EXPECT_EQ(picture("gone.jpg")->addDate(), std::nullopt);
    EXPECT_EQ(picture("gone.jpg")->creationDate(), std::nullopt);
    // The size of the link itself, which is the length of the target path stored in it, not the
    // 300 bytes of the picture it points to.
    EXPECT_EQ(picture("link.jpg")->fileSize(), dir.path("big.jpg").size());
    auto* zip = dynamic_cast<ScannerZip*>(listed.scanner->dirs()->at(0).get());
    ASSERT_NE(zip, nullptr);
    EXPECT_EQ(zip->fileSize(), 7u);

    // Ascending by the sizes above: 0, 20, the link's, 300. The link takes third place as long as
    // the temporary path to big.jpg is between 20 and 300 characters long.
    listed.scanner->setSortKey(ScannerSortKey::byte);
    EXPECT_EQ(imagePaths(*listed.scanner),
              (std::vector<std::string>{dir.path("gone.jpg"), dir.path("small.jpg"),
                                        dir.path("link.jpg"), dir.path("big.jpg")}));
}

TEST(ScannerLocal, LoadListsOnceAndReloadListsAgain) {
    TempFolder dir;
    dir.writeFile("1.jpg");
    Listed listed(dir.root());
    listed.scanner->load();
    dir.writeFile("2.jpg");
    // A loaded scanner does not look at the disk again, so 2.jpg stays unseen; scan(false) below
    // does not list it either.
    listed.scanner->load();
    EXPECT_EQ(listed.scanner->images()->size(), 1u);
    EXPECT_FALSE(listed.scanner->scan(false));
    EXPECT_TRUE(listed.scanner->reload());
    EXPECT_EQ(listed.scanner->images()->size(), 2u);
    // True means that the listing changed. With nothing new on disk since the last reload, the
    // answer is false.
    EXPECT_FALSE(listed.scanner->reload());
}

TEST(ScannerLocal, ReloadKeepsTheSameObjectsAndTheIndex) {
    TempFolder dir;
    for (const char* name : {"b.jpg", "d.jpg"}) dir.writeFile(name);
    dir.makeFolder("f");
    Listed listed(dir.root());
    // Copies the list, so these pointers still name the old pictures after the reload and can be
    // compared with the new ones.
    const auto before = *listed.scanner->images();
    const auto child = (*listed.scanner->dirs())[0];
    listed.scanner->setImageIndex(1);
    listed.listener->changes.clear();
    dir.writeFile("a.jpg");
    EXPECT_TRUE(listed.scanner->reload());
    const auto after = *listed.scanner->images();
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[1], before[0]);
    EXPECT_EQ(after[2], before[1]);
    EXPECT_EQ((*listed.scanner->dirs())[0], child);
    // The number is kept, not the picture: index 1 was d.jpg, and with a.jpg now in front it is
    // b.jpg. As the number did not move, no imageIndex notice is expected.
    EXPECT_EQ(listed.scanner->imageIndex(), 1);
    EXPECT_EQ(listed.listener->changes, std::vector<Change>{Change::updated});
}

TEST(ScannerLocal, DeletingTheCurrentLastPictureMovesTheIndexFirst) {
    TempFolder dir;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) dir.writeFile(name);
    Listed listed(dir.root());
    listed.scanner->setImageIndex(2);
    // Choosing an index has already loaded the folder, so the notices so far are dropped to leave
    // those of the reload.
    listed.listener->changes.clear();
    fs::remove(dir.path("c.jpg"));
    EXPECT_TRUE(listed.scanner->reload());
    EXPECT_EQ(listed.scanner->imageIndex(), 1);
    // Index 2 is past the end once two pictures remain, so it falls back to 1. Its notice comes
    // before updated, so a listener that reacts to the new list already finds a valid index.
    EXPECT_EQ(listed.listener->changes, (std::vector<Change>{Change::imageIndex, Change::updated}));
}

TEST(ScannerLocal, ARenamedSubFolderBecomesANewChild) {
    TempFolder dir;
    dir.makeFolder("old");
    Listed listed(dir.root());
    // Holding the old child keeps its memory in use, so the new child cannot get the same address
    // and make the comparison below misleading.
    const auto oldChild = (*listed.scanner->dirs())[0];
    fs::rename(dir.path("old"), dir.path("new"));
    listed.listener->changes.clear();
    EXPECT_TRUE(listed.scanner->reload());
    EXPECT_EQ(dirUrls(*listed.scanner), (std::vector<std::string>{dir.path("new")}));
    EXPECT_NE((*listed.scanner->dirs())[0], oldChild);
    EXPECT_EQ(listed.listener->changes, std::vector<Change>{Change::updated});
}

TEST(ScannerLocal, EmptyMissingAndPlainFileFoldersEndLoadedAndEmpty) {
    TempFolder dir;
    dir.makeFolder("empty");
    dir.writeFile("plain.txt");
    for (const std::string& path :
         {dir.path("empty"), dir.path("missing"), dir.path("plain.txt")}) {
        Listed listed(path);
        // False because the listing found nothing to show, not because it failed: the scanner
        // still ends loaded. A missing folder and a plain file are treated like an empty folder,
        // and no notice is sent.
        EXPECT_FALSE(listed.scanner->scan(false)) << path;
        EXPECT_TRUE(listed.scanner->isLoaded());
        EXPECT_TRUE(listed.scanner->isEmpty());
        EXPECT_EQ(listed.scanner->imageIndex(), 0);
        EXPECT_EQ(listed.scanner->imageIndexFlag(), ScannerIndexFlag::normal);
        EXPECT_TRUE(listed.listener->changes.empty());
    }
}

TEST(ScannerLocal, SortKeyWritesResortAndTell) {
    TempFolder dir;
    dir.writeFile("a.jpg", std::string(30, 'x'));
    dir.writeFile("b.jpg", std::string(10, 'x'));
    Listed listed(dir.root());
    listed.scanner->load();
    listed.listener->changes.clear();
    // Setting the key that is already in use neither sorts nor tells.
    listed.scanner->setSortKey(ScannerSortKey::name);
    EXPECT_TRUE(listed.listener->changes.empty());
    // A new key sorts at once and sends sorted, not updated, since the contents are the same: 10
    // bytes now come before 30.
    listed.scanner->setSortKey(ScannerSortKey::byte);
    EXPECT_EQ(listed.listener->changes, std::vector<Change>{Change::sorted});
    EXPECT_EQ(imagePaths(*listed.scanner),
              (std::vector<std::string>{dir.path("b.jpg"), dir.path("a.jpg")}));
}

TEST(ScannerLocal, ListScannersKeepWhatTheyCanShow) {
    TempFolder dir;
    dir.makeFolder("z-folder");
    dir.writeFile("archive.zip");
    dir.writeFile("2.png");
    dir.writeFile("1.jpg");
    dir.writeFile("notes.txt");
    // The missing file and the text file are dropped, and the rest is sorted by name whatever the
    // order given. The list is read at once, so the scanner is loaded without a call to load().
    auto listed = ScannerLocal::initWithUrls(
        {dir.path("2.png"), dir.path("missing.jpg"), dir.path("notes.txt"), dir.path("z-folder"),
         dir.path("archive.zip"), dir.path("1.jpg")},
        nullptr, ScannerSortKey::name);
    EXPECT_TRUE(listed->isLoaded());
    // A list stands for no single folder, so it has no URL.
    EXPECT_EQ(listed->url(), std::nullopt);
    EXPECT_EQ(imagePaths(*listed),
              (std::vector<std::string>{dir.path("1.jpg"), dir.path("2.png")}));
    EXPECT_EQ(dirUrls(*listed),
              (std::vector<std::string>{dir.path("archive.zip"), dir.path("z-folder")}));
    EXPECT_FALSE(listed->reload());

    auto empty = ScannerLocal::initWithUrls({}, nullptr, ScannerSortKey::name);
    EXPECT_TRUE(empty->isLoaded());
    EXPECT_TRUE(empty->isEmpty());
}

TEST(ScannerLocal, SetUrlsTurnsAFolderScannerIntoAListAndTells) {
    TempFolder dir;
    dir.writeFile("in-folder.jpg");
    dir.writeFile("other.png");
    Listed listed(dir.root());
    listed.scanner->load();
    listed.listener->changes.clear();
    // Replaces what the folder listing held: in-folder.jpg goes because it is not in the list, and
    // the folder's URL goes with it. Listeners hear one updated notice.
    listed.scanner->setUrls({dir.path("other.png")});
    EXPECT_EQ(listed.scanner->url(), std::nullopt);
    EXPECT_EQ(imagePaths(*listed.scanner), (std::vector<std::string>{dir.path("other.png")}));
    EXPECT_EQ(listed.listener->changes, std::vector<Change>{Change::updated});
}
