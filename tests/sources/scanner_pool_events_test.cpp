// SPDX-License-Identifier: MIT
// Changes on disk reach the pool's scanners and pictures through the real inotify. Waits use
// runMainUntil with generous time-outs; a loaded machine may deliver late.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "fakes/fake_image_ref.h"
#include "fakes/fake_scanner.h"
#include "imaging/image_ref_pool.h"
#include "imaging/roomy_pool.h"
#include "platform/dispatch/dispatch.h"
#include "platform/files/file_event_service.h"
#include "sources/scanner_pool.h"
#include "sources_test_support.h"
#include "support/inotify_queue.h"

using namespace gm::sources;
using namespace gm::sources::testing;
using gm::platform::runMainUntil;
namespace fs = std::filesystem;

namespace {

constexpr double kTimeout = 30.0;

bool listsImage(const ScannerPtr& scanner, const std::string& path) {
    const auto images = scanner->images();
    return std::any_of(images->begin(), images->end(),
                       [&](const auto& image) { return image->path() == path; });
}

bool listsDir(const ScannerPtr& scanner, const std::string& url) {
    const auto dirs = scanner->dirs();
    return std::any_of(dirs->begin(), dirs->end(),
                       [&](const auto& dir) { return dir->url() == url; });
}

// A fake scanner registered in the pool for a folder that the pool watches.
std::shared_ptr<FakeScanner> registeredFake(const std::string& url) {
    auto fake = FakeScanner::make(url);
    fake->load();
    ScannerPool::add(fake);
    return fake;
}

// Waits until `count` is above 0 and has not changed for a second.
template <typename Count>
bool waitUntilQuiet(Count count) {
    return runMainUntil(
        [&] {
            const int seen = count();
            runMainUntil([] { return false; }, 1.0);
            return seen > 0 && count() == seen;
        },
        kTimeout);
}

}  // namespace

TEST(ScannerPoolEvents, PicturesAndFoldersComingAndGoingUpdateTheFolder) {
    TempFolder dir;
    dir.writeFile("first.jpg");
    auto scanner = ScannerPool::scannerFor({dir.root()}, nullptr, ScannerSortKey::name);
    ASSERT_TRUE(scanner->reload());

    dir.writeFile("new.jpg");
    EXPECT_TRUE(runMainUntil([&] { return listsImage(scanner, dir.path("new.jpg")); }, kTimeout));
    fs::rename(dir.path("new.jpg"), dir.path("renamed.png"));
    EXPECT_TRUE(runMainUntil(
        [&] {
            return listsImage(scanner, dir.path("renamed.png")) &&
                   !listsImage(scanner, dir.path("new.jpg"));
        },
        kTimeout));
    fs::remove(dir.path("renamed.png"));
    EXPECT_TRUE(
        runMainUntil([&] { return !listsImage(scanner, dir.path("renamed.png")); }, kTimeout));
    dir.makeFolder("album");
    EXPECT_TRUE(runMainUntil([&] { return listsDir(scanner, dir.path("album")); }, kTimeout));
    fs::rename(dir.path("album"), dir.path("album2"));
    EXPECT_TRUE(runMainUntil(
        [&] {
            return listsDir(scanner, dir.path("album2")) && !listsDir(scanner, dir.path("album"));
        },
        kTimeout));
    fs::remove(dir.path("album2"));
    EXPECT_TRUE(runMainUntil([&] { return scanner->dirs()->empty(); }, kTimeout));
}

TEST(ScannerPoolEvents, ChangesInsideASubFolderReachItsScanner) {
    TempFolder dir;
    dir.makeFolder("inner");
    auto top = ScannerPool::scannerFor({dir.root()}, nullptr, ScannerSortKey::name);
    const ScannerPtr inner = (*top->dirs())[0];
    inner->load();
    dir.writeFile("inner/p.png");
    EXPECT_TRUE(runMainUntil([&] { return listsImage(inner, dir.path("inner/p.png")); }, kTimeout));
}

TEST(ScannerPoolEvents, AChangedPictureThatIsOpenIsReloaded) {
    const gm::imaging::testing::RoomyPool room;
    TempFolder dir;
    const std::string path = dir.writeFile("p.jpg", "one");
    auto folder = ScannerPool::local(dir.root(), nullptr, ScannerSortKey::name);
    auto picture = FakeImageRef::named(path);
    gm::imaging::ImageRefPool::registerRef(picture);
    picture->load();
    std::ofstream(path, std::ios::app) << "two";
    EXPECT_TRUE(runMainUntil([&] { return picture->reloads() > 0; }, kTimeout));
}

// Stands for a card or a view that shows a picture.
class PictureViewer final : public gm::imaging::ImageRefListener {
  public:
    void imageRefChanged(const gm::imaging::ImageRefPtr&, gm::imaging::ImageRefChangeType,
                         const std::any&) override {}
};

// A changed file reaches its picture whether it is open or not: one that a card or a view
// listens to is read again as an open one is (the single view's preload and the pool's trim
// close pictures that cards still show); one that nobody shows only forgets what it read.
TEST(ScannerPoolEvents, AChangedPictureIsReadAgainWhenOpenOrListenedToAndElseForgotten) {
    struct Case {
        const char* name;
        bool open;
        bool listened;
        int reloads;
        int forgets;
    };
    const Case cases[] = {
        {"open", true, false, 1, 0},
        {"closed, shown by a card", false, true, 1, 0},
        {"closed, shown by nobody", false, false, 0, 1},
    };
    struct Change {
        const char* name;
        std::uint32_t flags;
    };
    const Change changes[] = {
        {"written over in place", 0x11000}, {"renamed over", 0x10800}, {"made again", 0x10100}};
    for (const Case& c : cases) {
        for (const Change& change : changes) {
            SCOPED_TRACE(std::string(c.name) + ", " + change.name);
            TempFolder dir;
            auto picture = FakeImageRef::named(dir.path("p.jpg"));
            gm::imaging::ImageRefPool::registerRef(picture);
            if (c.open) picture->load();
            const auto listener = std::make_shared<PictureViewer>();
            if (c.listened) picture->addListener(listener);
            ScannerPool::onFileEvents(
                std::any(FileWatcher::Events{{1, picture->path(), change.flags}}));
            EXPECT_EQ(picture->reloads(), c.reloads);
            EXPECT_EQ(picture->forgets(), c.forgets);
        }
    }
}

// The watched folder of an open picture is renamed away and back: its files are reported as
// made again, and the picture, which could not be read while it was away, is read again.
TEST(ScannerPoolEvents, AnOpenPictureWhoseFolderComesBackIsReloaded) {
    const gm::imaging::testing::RoomyPool room;
    TempFolder dir;
    dir.makeFolder("album");
    const std::string path = dir.writeFile("album/p.jpg", "one");
    auto folder = ScannerPool::scannerFor({dir.path("album")}, nullptr, ScannerSortKey::name);
    ASSERT_TRUE(folder->reload());
    auto picture = FakeImageRef::named(path);
    gm::imaging::ImageRefPool::registerRef(picture);
    picture->load();
    fs::rename(dir.path("album"), dir.path("away"));
    ASSERT_TRUE(runMainUntil([&] { return !listsImage(folder, path); }, kTimeout));
    const int before = picture->reloads();
    fs::rename(dir.path("away"), dir.path("album"));
    ASSERT_TRUE(runMainUntil([&] { return listsImage(folder, path); }, kTimeout));
    EXPECT_TRUE(runMainUntil([&] { return picture->reloads() > before; }, kTimeout));
}

TEST(ScannerPoolEvents, ABurstOfChangesIsCoalescedIntoFewReloads) {
    TempFolder dir;
    dir.makeFolder("sub");
    auto root = ScannerPool::local(dir.root(), nullptr, ScannerSortKey::name);
    // The registered fake stands for "sub" and counts the reloads that its batches cause.
    auto fake = registeredFake(dir.path("sub"));
    auto& service = gm::platform::FileEventService::shared();
    const auto subWatch = service.addFolder(dir.path("sub"));
    ASSERT_NE(subWatch, 0u);
    constexpr int kChanges = 10000;
    for (int i = 0; i < kChanges; ++i) dir.writeFile("sub/f" + std::to_string(i) + ".txt");
    ASSERT_TRUE(waitUntilQuiet([&] { return fake->reloads.load(); }));
    EXPECT_GE(fake->reloads.load(), 1);
    EXPECT_LE(fake->reloads.load(), 100);
    service.removeFolder(subWatch);
}

TEST(ScannerPoolEvents, AnOverflowRescansEveryScannerAndOpenPictureBelowTheRoot) {
    const long limit = gm::testing::fillableInotifyQueue();
    if (limit == 0) GTEST_SKIP() << "kernel queue too large to fill quickly";
    TempFolder dir;
    dir.makeFolder("quiet");
    auto root = ScannerPool::local(dir.root(), nullptr, ScannerSortKey::name);
    // A registered scanner of a folder in which nothing happens, with an open picture: only a
    // rescan reloads them.
    auto quiet = FakeScanner::make(dir.path("quiet"));
    auto open = FakeImageRef::named(dir.path("quiet/p.jpg"));
    quiet->prepare({open});
    quiet->load();
    open->load();
    ScannerPool::add(quiet);
    auto& service = gm::platform::FileEventService::shared();
    service.setReadingPaused(true);
    for (long i = 0; i < gm::testing::filesToOverflow(limit); ++i)
        dir.writeFile("o" + std::to_string(i));
    service.setReadingPaused(false);
    EXPECT_TRUE(runMainUntil([&] { return quiet->reloads.load() > 0; }, kTimeout));
    EXPECT_TRUE(runMainUntil([&] { return open->reloads() > 0; }, kTimeout));
}

TEST(ScannerPoolEvents, HandlerIgnoresOtherPayloadsAndUnloadedObjects) {
    ScannerPool::onFileEvents(std::any(42));
    TempFolder dir;
    auto fake = FakeScanner::make(dir.root());
    ScannerPool::add(fake);
    const FileWatcher::Events events{{1, dir.path("x.jpg"), 0x10100},
                                     {2, dir.path(".DS_Store"), 0x10200}};
    ScannerPool::onFileEvents(std::any(events));
    EXPECT_EQ(fake->reloads.load(), 0);
    fake->load();
    ScannerPool::onFileEvents(std::any(events));
    EXPECT_EQ(fake->reloads.load(), 1);
    // Renamed together with an attribute change counts as the change, not as a rename.
    ScannerPool::onFileEvents(std::any(FileWatcher::Events{{3, dir.path("y.jpg"), 0x18800}}));
    EXPECT_EQ(fake->reloads.load(), 1);
}

TEST(ScannerPoolEvents, AFolderListedAgainAfterABurstShowsEveryNewPicture) {
    TempFolder dir;
    auto scanner = ScannerPool::scannerFor({dir.root()}, nullptr, ScannerSortKey::name);
    scanner->load();
    constexpr std::size_t kPictures = 500;
    for (std::size_t i = 0; i < kPictures; ++i) dir.writeFile("p" + std::to_string(i) + ".jpg");
    EXPECT_TRUE(runMainUntil([&] { return scanner->images()->size() == kPictures; }, kTimeout));
}

// Ways a listed folder leaves its path before a folder is made there again.
struct FolderGoneCase {
    const char* name;
    void (*takeAway)(const std::string& folder);
};
const FolderGoneCase kFolderGoneCases[] = {
    {"removed", [](const std::string& folder) { fs::remove(folder); }},
    {"renamed away", [](const std::string& folder) { fs::rename(folder, folder + "-moved"); }},
};

TEST(ScannerPoolEvents, AFolderThatGoesAwayAndIsMadeAgainIsWatchedAgain) {
    for (const FolderGoneCase& c : kFolderGoneCases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        dir.makeFolder("album");
        auto top = ScannerPool::scannerFor({dir.root()}, nullptr, ScannerSortKey::name);
        const ScannerPtr album = (*top->dirs())[0];
        album->load();
        c.takeAway(dir.path("album"));
        ASSERT_TRUE(runMainUntil([&] { return !listsDir(top, dir.path("album")); }, kTimeout));
        dir.makeFolder("album");
        ASSERT_TRUE(runMainUntil([&] { return listsDir(top, dir.path("album")); }, kTimeout));
        EXPECT_EQ(top->indexOfDir(album).has_value(), true);
        dir.writeFile("album/back.jpg");
        EXPECT_TRUE(
            runMainUntil([&] { return listsImage(album, dir.path("album/back.jpg")); }, kTimeout));
    }
}

// A folder with a live scanner is deleted and made again with a picture in it. Reading is
// held while it is made, so the picture is written before any new watch of the folder exists.
TEST(ScannerPoolEvents, AFolderMadeAgainIsListedAgainOnceItIsWatched) {
    TempFolder dir;
    dir.makeFolder("album");
    dir.writeFile("album/old.jpg");
    auto top = ScannerPool::scannerFor({dir.root()}, nullptr, ScannerSortKey::name);
    const ScannerPtr album = (*top->dirs())[0];
    ASSERT_TRUE(listsImage(album, dir.path("album/old.jpg")));
    fs::remove_all(dir.path("album"));
    ASSERT_TRUE(runMainUntil([&] { return album->images()->empty(); }, kTimeout));

    auto& service = gm::platform::FileEventService::shared();
    service.setReadingPaused(true);
    dir.makeFolder("album");
    dir.writeFile("album/early.jpg");
    service.setReadingPaused(false);
    EXPECT_TRUE(
        runMainUntil([&] { return listsImage(album, dir.path("album/early.jpg")); }, kTimeout));
    // And it is watched again: what comes later arrives too.
    dir.writeFile("album/late.jpg");
    EXPECT_TRUE(
        runMainUntil([&] { return listsImage(album, dir.path("album/late.jpg")); }, kTimeout));
}

namespace {

std::vector<std::string> namesOf(const ScannerPtr& scanner) {
    std::vector<std::string> names;
    for (const auto& image : *scanner->images()) {
        names.push_back(gm::platform::lastPathComponent(image->path()));
    }
    return names;
}

// A folder of three pictures whose "B.png" is rewritten: what it holds after the change, the
// folder's order, and the order expected once the change is known.
struct RewrittenCase {
    const char* name;
    ScannerSortKey key;
    FakeImageRef::Fields before;
    FakeImageRef::Fields after;
    std::vector<std::string> expected;
    bool sorted;
};
const RewrittenCase kRewrittenCases[] = {
    {"a square made wide",
     ScannerSortKey::size,
     {.width = 300, .height = 300},
     {.width = 1500, .height = 300},
     {"B.png", "A.png", "C.png"},
     true},
    // A file listed while it was being written has no size yet.
    {"a size read at last",
     ScannerSortKey::size,
     {},
     {.width = 900, .height = 300},
     {"B.png", "A.png", "C.png"},
     true},
    {"a photo date changed",
     ScannerSortKey::photoDate,
     {.shootDate = dateAt(2000)},
     {.shootDate = dateAt(9000)},
     {"B.png", "A.png", "C.png"},
     true},
    {"by name nothing moves",
     ScannerSortKey::name,
     {.width = 300, .height = 300},
     {.width = 1500, .height = 300},
     {"A.png", "B.png", "C.png"},
     false},
};

}  // namespace

// The handler reloads the rewritten picture; the folder that lists it sorts again when its key
// reads what the picture holds, and its listeners hear of the new order.
TEST(ScannerPoolEvents, AFolderSortedByContentSortsAgainWhenAPictureChanges) {
    for (const RewrittenCase& c : kRewrittenCases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        auto a = FakeImageRef::make(
            {.path = dir.path("A.png"), .shootDate = dateAt(5000), .width = 600, .height = 300});
        auto b = FakeImageRef::make({.path = dir.path("B.png"),
                                     .shootDate = c.before.shootDate,
                                     .width = c.before.width,
                                     .height = c.before.height});
        auto cc = FakeImageRef::make(
            {.path = dir.path("C.png"), .shootDate = dateAt(1000), .width = 300, .height = 600});
        auto folder = FakeScanner::make(dir.root(), nullptr, c.key);
        folder->prepare({cc, b, a});
        folder->load();
        ScannerPool::add(folder);
        for (const auto& picture : {a, b, cc}) {
            gm::imaging::ImageRefPool::registerRef(picture);
            picture->load();
        }
        const auto listener = std::make_shared<RecordingListener>();
        folder->addListener(listener);
        b->changeOnReload(c.after);

        ScannerPool::onFileEvents(std::any(FileWatcher::Events{{1, dir.path("B.png"), 0x11000}}));
        EXPECT_EQ(b->reloads(), 1);
        EXPECT_EQ(namesOf(folder), c.expected);
        const bool heard = std::count(listener->changes.begin(), listener->changes.end(),
                                      ScannerChangeType::sorted) == 1;
        EXPECT_EQ(heard, c.sorted);
    }
}

namespace {

// Ways a shown folder, the root of its watch, leaves its path before it is made again.
struct ShownGoneCase {
    const char* name;
    void (*takeAway)(const std::string& folder);
    bool pauseReading;  // made again before its going away is read
};
const ShownGoneCase kShownGoneCases[] = {
    {"removed", [](const std::string& folder) { fs::remove_all(folder); }, false},
    {"renamed away", [](const std::string& folder) { fs::rename(folder, folder + "-moved"); },
     false},
    {"removed with the folder above it",
     [](const std::string& folder) { fs::remove_all(gm::platform::parentPath(folder)); }, false},
    {"removed and made again at once", [](const std::string& folder) { fs::remove_all(folder); },
     true},
};

}  // namespace

// The folder a window shows is removed and made again: its scanner lists what it holds once it
// is back, and goes on following it.
TEST(ScannerPoolEvents, AShownFolderMadeAgainIsWatchedAgain) {
    for (const ShownGoneCase& c : kShownGoneCases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        const std::string shown = dir.makeFolder("above/shown");
        dir.writeFile("above/shown/old.jpg");
        auto scanner = ScannerPool::scannerFor({shown}, nullptr, ScannerSortKey::name);
        ASSERT_TRUE(listsImage(scanner, dir.path("above/shown/old.jpg")));

        auto& service = gm::platform::FileEventService::shared();
        if (c.pauseReading) service.setReadingPaused(true);
        c.takeAway(shown);
        if (!c.pauseReading) {
            ASSERT_TRUE(runMainUntil([&] { return scanner->images()->empty(); }, kTimeout));
        }
        dir.makeFolder("above/shown");
        dir.writeFile("above/shown/early.jpg");
        service.setReadingPaused(false);
        EXPECT_TRUE(runMainUntil(
            [&] { return listsImage(scanner, dir.path("above/shown/early.jpg")); }, kTimeout));
        dir.writeFile("above/shown/late.jpg");
        EXPECT_TRUE(runMainUntil(
            [&] { return listsImage(scanner, dir.path("above/shown/late.jpg")); }, kTimeout));
        EXPECT_FALSE(listsImage(scanner, dir.path("above/shown/old.jpg")));
    }
}
