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
#include "platform/dispatch/dispatch.h"
#include "platform/files/file_event_service.h"
#include "sources/scanner_pool.h"
#include "sources_test_support.h"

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
    TempFolder dir;
    const std::string path = dir.writeFile("p.jpg", "one");
    auto folder = ScannerPool::local(dir.root(), nullptr, ScannerSortKey::name);
    auto picture = FakeImageRef::named(path);
    gm::imaging::ImageRefPool::registerRef(picture);
    picture->load();
    std::ofstream(path, std::ios::app) << "two";
    EXPECT_TRUE(runMainUntil([&] { return picture->reloads() > 0; }, kTimeout));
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
    std::ifstream limitFile("/proc/sys/fs/inotify/max_queued_events");
    long limit = 0;
    limitFile >> limit;
    if (limit <= 0 || limit > 65536) GTEST_SKIP() << "kernel queue too large to fill quickly";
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
    for (long i = 0; i < limit / 2 + 100; ++i) dir.writeFile("o" + std::to_string(i));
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
