// SPDX-License-Identifier: MIT
// The pool's watchers cover the whole tree below a root through the real inotify: folders
// without scanners, folders made later, links (never followed) and the user's limit of
// watches, shown with a small cap. Waits use runMainUntil with generous time-outs.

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

using namespace gm::sources;
using namespace gm::sources::testing;
using gm::platform::FileEventService;
using gm::platform::runMainUntil;
namespace fs = std::filesystem;

namespace {

constexpr double kTimeout = 30.0;

FileEventService& service() {
    return FileEventService::shared();
}

bool walked() {
    return runMainUntil([] { return !service().isWalkingTrees(); }, kTimeout);
}

bool listsImage(const ScannerPtr& scanner, const std::string& path) {
    const auto images = scanner->images();
    return std::any_of(images->begin(), images->end(),
                       [&](const auto& image) { return image->path() == path; });
}

// An open picture registered in the image pool, counting its reloads; its test keeps room in
// the pool, or a trim may unload it while the test waits.
std::shared_ptr<FakeImageRef> openPicture(const std::string& path) {
    auto picture = FakeImageRef::named(path);
    gm::imaging::ImageRefPool::registerRef(picture);
    picture->load();
    return picture;
}

// Lifts the cap on watches at the end of the scope.
struct WatchCap {
    explicit WatchCap(std::size_t extra) {
        service().setWatchLimit(service().watchedFolderCount() + extra);
    }
    ~WatchCap() { service().setWatchLimit(0); }
};

}  // namespace

TEST(ScannerPoolTree, AnOpenPictureDeepBelowARootIsReloadedWithoutAScannerOfItsFolder) {
    const gm::imaging::testing::RoomyPool room;
    TempFolder dir;
    dir.makeFolder("sub/deeper");
    const std::string path = dir.writeFile("sub/deeper/p.jpg", "one");
    auto root = ScannerPool::local(dir.root(), nullptr, ScannerSortKey::name);
    ASSERT_TRUE(walked());
    EXPECT_TRUE(service().isWatching(dir.path("sub/deeper")));
    auto picture = openPicture(path);
    std::ofstream(path, std::ios::app) << "two";
    EXPECT_TRUE(runMainUntil([&] { return picture->reloads() > 0; }, kTimeout));
}

// Reading is held while folders are made with a picture inside, so the picture is written
// before any watch of its folder can exist.
TEST(ScannerPoolTree, FoldersMadeLaterAreWatchedAndWhatWasMadeInThemFirstIsReported) {
    const gm::imaging::testing::RoomyPool room;
    TempFolder dir;
    auto root = ScannerPool::local(dir.root(), nullptr, ScannerSortKey::name);
    ASSERT_TRUE(walked());
    auto inner = FakeScanner::make(dir.path("new/inner"));
    inner->load();
    ScannerPool::add(inner);
    service().setReadingPaused(true);
    dir.makeFolder("new/inner");
    const std::string path = dir.writeFile("new/inner/p.jpg", "one");
    service().setReadingPaused(false);
    EXPECT_TRUE(runMainUntil([&] { return inner->reloads.load() > 0; }, kTimeout));
    EXPECT_TRUE(runMainUntil([&] { return service().isWatching(dir.path("new/inner")); }, 5));
    auto picture = openPicture(path);
    std::ofstream(path, std::ios::app) << "two";
    EXPECT_TRUE(runMainUntil([&] { return picture->reloads() > 0; }, kTimeout));
}

TEST(ScannerPoolTree, LinksAreNeverFollowedBelowARoot) {
    TempFolder dir;
    TempFolder outside;
    outside.makeFolder("far/away");
    fs::create_directory_symlink(outside.root(), dir.path("link"));
    dir.makeFolder("real");
    auto root = ScannerPool::local(dir.root(), nullptr, ScannerSortKey::name);
    ASSERT_TRUE(walked());
    EXPECT_TRUE(service().isWatching(dir.path("real")));
    // A link made later is not followed either.
    fs::create_directory_symlink(outside.path("far"), dir.path("real/later"));
    dir.makeFolder("real/after");
    ASSERT_TRUE(
        runMainUntil([&] { return service().isWatching(dir.path("real/after")); }, kTimeout));
    for (const std::string& path : {dir.path("link"), dir.path("real/later"), outside.root(),
                                    outside.path("far"), outside.path("far/away")}) {
        EXPECT_FALSE(service().isWatching(path)) << path;
    }
}

// Past the limit a root gives up the folders below it, says so once, and the folders that
// scanners hold are still watched: what changes in them still arrives, also in a folder made
// again under the live scanner of its parent.
TEST(ScannerPoolTree, AtTheLimitOfWatchesOnlyTheFoldersOfScannersStayWatched) {
    TempFolder dir;
    TempFolder second;
    // More folders than the cap leaves room for, also if watches of folders removed by
    // earlier tests are still counted when the cap is set.
    dir.makeFolder("a/b/c/d/e");
    for (int i = 0; i < 64; ++i) {
        dir.makeFolder("a/s" + std::to_string(i));
        second.makeFolder("x/s" + std::to_string(i));
    }
    // Every root also watches the folders above it for moves. A root beside these two holds
    // those watches before the cap is set, so that the cap counts them whether or not the
    // roots of earlier tests still do.
    TempFolder beside;
    auto holder = ScannerPool::local(beside.root(), nullptr, ScannerSortKey::name);
    ASSERT_TRUE(walked());
    WatchCap cap(4);
    ::testing::internal::CaptureStderr();
    auto root = ScannerPool::local(dir.root(), nullptr, ScannerSortKey::name);
    ASSERT_TRUE(walked());
    auto other = ScannerPool::local(second.root(), nullptr, ScannerSortKey::name);
    ASSERT_TRUE(walked());
    const std::string log = ::testing::internal::GetCapturedStderr();
    std::size_t said = 0;
    for (auto at = log.find("limit of inotify watches"); at != std::string::npos;
         at = log.find("limit of inotify watches", at + 1)) {
        ++said;
    }
    EXPECT_EQ(said, 1u) << log;
    EXPECT_TRUE(service().isWatching(dir.root()));
    EXPECT_FALSE(service().isWatching(dir.path("a/b")));

    const ScannerPtr b = ScannerPool::local(dir.path("a/b"), nullptr, ScannerSortKey::name);
    const ScannerPtr c = (*b->dirs())[0];
    ASSERT_EQ(c->url(), dir.path("a/b/c"));
    c->load();
    EXPECT_TRUE(service().isWatching(dir.path("a/b")));
    EXPECT_TRUE(service().isWatching(dir.path("a/b/c")));
    dir.writeFile("a/b/c/p.jpg");
    EXPECT_TRUE(runMainUntil([&] { return listsImage(c, dir.path("a/b/c/p.jpg")); }, kTimeout));

    fs::remove_all(dir.path("a/b/c"));
    ASSERT_TRUE(runMainUntil([&] { return c->images()->empty(); }, kTimeout));
    service().setReadingPaused(true);
    dir.makeFolder("a/b/c");
    dir.writeFile("a/b/c/early.jpg");
    service().setReadingPaused(false);
    EXPECT_TRUE(runMainUntil([&] { return listsImage(c, dir.path("a/b/c/early.jpg")); }, kTimeout));
}
