// SPDX-License-Identifier: MIT
// The scanner pool: making and sharing scanners, the registry's clean-up, and the roots it
// watches. The registry and the watchers are process-wide, so the tests look only at the
// entries and roots of their own temporary folders.

#include <gtest/gtest.h>

#include <algorithm>

#include "fakes/fake_scanner.h"
#include "platform/dispatch/dispatch.h"
#include "platform/dispatch/timers.h"
#include "platform/files/file_event_service.h"
#include "sources/scanner_local.h"
#include "sources/scanner_pool.h"
#include "sources/scanner_zip.h"
#include "sources_test_support.h"

using namespace gm::sources;
using namespace gm::sources::testing;
using gm::platform::FileEventService;

namespace {

// Counts entries by url alone, so one whose scanner has already died still counts until a clean-up
// removes it.
std::size_t entriesFor(const std::string& url) {
    const auto all = ScannerPool::scanners();
    return static_cast<std::size_t>(std::count_if(
        all.begin(), all.end(), [&](const ScannerPool::ScannerWrap& e) { return e.url == url; }));
}

// Reads the first path of each watcher and drops the roots that other tests left in the shared
// list. The result is sorted, so a test can compare it whatever order the watchers were added in.
std::vector<std::string> watchedRootsIn(const TempFolder& dir) {
    std::vector<std::string> roots;
    for (const auto& watcher : ScannerPool::watchers()) {
        const std::string& root = watcher->paths().front();
        if (gm::platform::isPathInside(root, dir.root())) roots.push_back(root);
    }
    std::sort(roots.begin(), roots.end());
    return roots;
}

// Lets go of a registered scanner and waits until it is gone. The pool's event handler holds
// every registered scanner for a moment while it looks for the ones below a folder that lost
// events (a late event of an earlier test's folder does), and a scanner lives until then.
void letGo(ScannerPtr& scanner) {
    // The weak pointer has to be taken before the reset, which empties the caller's pointer. Other
    // strong pointers in the test must be dropped first, or the wait runs its full 20 seconds and
    // fails.
    const std::weak_ptr<Scanner> gone = scanner;
    scanner.reset();
    ASSERT_TRUE(gm::platform::runMainUntil([&] { return gone.expired(); }, 20));
}

}  // namespace

TEST(ScannerPool, NothingToShowGivesNone) {
    TempFolder dir;
    dir.writeFile("notes.txt");
    EXPECT_EQ(ScannerPool::scannerFor({}, nullptr, ScannerSortKey::name), nullptr);
    EXPECT_EQ(ScannerPool::scannerFor({dir.path("missing")}, nullptr, ScannerSortKey::name),
              nullptr);
    EXPECT_EQ(ScannerPool::scannerFor({dir.path("notes.txt")}, nullptr, ScannerSortKey::name),
              nullptr);
    // Two paths would normally make a list, but neither of these can be shown, so there is still
    // no scanner.
    EXPECT_EQ(ScannerPool::scannerFor({dir.path("notes.txt"), dir.path("missing")}, nullptr,
                                      ScannerSortKey::name),
              nullptr);
}

TEST(ScannerPool, APictureGivesItsFolderListedWithThePictureCurrent) {
    TempFolder dir;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", ".h.jpg"}) dir.writeFile(name);
    // By name the order is a, b, c, so b.jpg has index 1. The hidden .h.jpg would sort before it
    // and make that 2 if it were listed.
    auto scanner = ScannerPool::scannerFor({dir.path("b.jpg")}, nullptr, ScannerSortKey::name);
    ASSERT_NE(scanner, nullptr);
    EXPECT_EQ(scanner->url(), dir.root());
    EXPECT_TRUE(scanner->isLoaded());
    EXPECT_EQ(scanner->imageIndex(), 1);
    // Moves off the start, so that the 0 expected below can only come from the second lookup: it
    // asks for a picture that the list leaves out, and the index goes back to the first one.
    scanner->setImageIndex(2);
    auto again = ScannerPool::scannerFor({dir.path(".h.jpg")}, nullptr, ScannerSortKey::name);
    EXPECT_EQ(again, scanner);
    EXPECT_EQ(again->imageIndex(), 0);
}

TEST(ScannerPool, FoldersAreSharedWhileTheyLive) {
    TempFolder dir;
    dir.makeFolder("f");
    auto first = ScannerPool::scannerFor({dir.path("f")}, nullptr, ScannerSortKey::byte);
    // The trailing slash still finds the same scanner, and the key asked for here is ignored: a
    // shared scanner keeps the order it was made with.
    auto second = ScannerPool::scannerFor({dir.path("f/")}, nullptr, ScannerSortKey::name);
    EXPECT_EQ(first, second);
    EXPECT_EQ(second->sortKey(), ScannerSortKey::byte);
    // Asking for a folder does not load it, whereas asking for a picture in it does.
    EXPECT_FALSE(first->isLoaded());
    EXPECT_EQ(entriesFor(dir.path("f")), 1u);
    // Adding a scanner that is already registered makes no second entry.
    ScannerPool::add(first);
    EXPECT_EQ(entriesFor(dir.path("f")), 1u);
    // Both pointers own the one scanner, so this one must go before letGo can see it expire.
    second.reset();
    letGo(first);
    auto third = ScannerPool::local(dir.path("f"), nullptr, ScannerSortKey::name);
    // The dead entry stays beside the new one, and find has to pass over it to reach the living
    // scanner.
    EXPECT_EQ(entriesFor(dir.path("f")), 2u);
    EXPECT_EQ(ScannerPool::find(dir.path("f")), third);
}

TEST(ScannerPool, ArchivesAndFoldersByKind) {
    TempFolder dir;
    dir.writeFile("a.zip", "not really a zip");
    auto folderKind = ScannerPool::local(dir.path("a.zip"), nullptr, ScannerSortKey::name);
    // A scanner of the folder kind is already registered under this path. The archive lookup must
    // not hand that one out, so it makes its own and shares it from then on.
    auto archive = ScannerPool::zip(dir.path("a.zip"), 0, true, nullptr, ScannerSortKey::name);
    EXPECT_NE(archive, folderKind);
    ASSERT_NE(dynamic_cast<ScannerZip*>(archive.get()), nullptr);
    // The text written above is 16 bytes long.
    EXPECT_EQ(dynamic_cast<ScannerZip*>(archive.get())->fileSize(), 16u);
    EXPECT_EQ(ScannerPool::zip(dir.path("a.zip"), 0, true, nullptr, ScannerSortKey::name), archive);
    TempFolder other;
    other.writeFile("b.zip");
    auto zipFirst = ScannerPool::scannerFor({other.path("b.zip")}, nullptr, ScannerSortKey::name);
    // The other way round the kinds do share: with the archive registered first, the folder lookup
    // returns it.
    EXPECT_EQ(ScannerPool::local(other.path("b.zip"), nullptr, ScannerSortKey::name), zipFirst);
}

TEST(ScannerPool, ListsOfSeveralPathsAreNeitherRegisteredNorWatched) {
    TempFolder dir;
    dir.makeFolder("f");
    dir.writeFile("p.png");
    auto list =
        ScannerPool::scannerFor({dir.path("f"), dir.path("p.png")}, nullptr, ScannerSortKey::name);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->url(), std::nullopt);
    EXPECT_EQ(list->dirs()->size(), 1u);
    // The folder in the list is registered on its own, and the list holds that same shared
    // scanner.
    EXPECT_EQ(entriesFor(dir.path("f")), 1u);
    EXPECT_EQ((*list->dirs())[0], ScannerPool::find(dir.path("f")));
}

TEST(ScannerPool, TheThousandAndFirstEntrySchedulesOneCleanUp) {
    gm::platform::ManualClockScope time;
    // Clears out entries that earlier tests left dead, so that the clean-up below removes only the
    // two made here.
    ScannerPool::clean();
    std::vector<ScannerPtr> alive;
    const std::size_t start = ScannerPool::scanners().size();
    // Fills up from whatever is still registered to exactly 1000 living entries, the most that
    // schedules nothing.
    for (std::size_t i = start; i < 1000; ++i) {
        auto s = FakeScanner::make("/nowhere/alive-" + std::to_string(i));
        ScannerPool::add(s);
        alive.push_back(s);
    }
    EXPECT_FALSE(ScannerPool::cleanScheduled());
    // The temporary scanner is destroyed at the end of this statement, but its entry stays and is
    // number 1001.
    ScannerPool::add(FakeScanner::make("/nowhere/dead"));  // dies at once
    EXPECT_TRUE(ScannerPool::cleanScheduled());
    ScannerPool::add(FakeScanner::make("/nowhere/dead-too"));
    // The second addition past the limit joins the clean-up already waiting instead of starting
    // another timer.
    EXPECT_EQ(time.clock.pendingTimers(), 1u);
    time.clock.advance(0.9);
    // At 0.9 seconds both dead entries are still there, 1000 + 2. By 1.1 seconds the clean-up has
    // run and 1000 remain.
    EXPECT_EQ(ScannerPool::scanners().size(), 1002u);
    time.clock.advance(0.2);
    EXPECT_FALSE(ScannerPool::cleanScheduled());
    EXPECT_EQ(ScannerPool::scanners().size(), 1000u);
    // Nothing died: the next addition schedules another clean-up that keeps the size.
    auto kept = FakeScanner::make("/nowhere/kept");
    ScannerPool::add(kept);
    EXPECT_TRUE(ScannerPool::cleanScheduled());
    time.clock.advance(1.0);
    EXPECT_EQ(ScannerPool::scanners().size(), 1001u);
    // A clean-up that found nothing dead leaves every entry findable.
    EXPECT_EQ(ScannerPool::find("/nowhere/kept"), kept);
    EXPECT_EQ(ScannerPool::find("/nowhere/alive-999"), alive.back());
    // The registry outlives this test, so its thousand entries are let die and are removed here.
    alive.clear();
    kept.reset();
    ScannerPool::clean();
}

TEST(ScannerPool, RootsAbsorbTheFoldersInsideThem) {
    TempFolder dir;
    for (const char* name : {"F/G", "F/GH", "F/GI", "K"}) dir.makeFolder(name);
    ScannerPool::watch(dir.path("F/G"));
    EXPECT_EQ(watchedRootsIn(dir), std::vector<std::string>{dir.path("F/G")});
    // F/GH begins with the text of F/G but is not inside it, so it gets a root of its own.
    ScannerPool::watch(dir.path("F/GH"));
    EXPECT_EQ(watchedRootsIn(dir).size(), 2u);
    // The parent takes the place of both roots. Watching F/GI or F again afterwards changes
    // nothing, as F already covers them.
    ScannerPool::watch(dir.path("F"));
    EXPECT_EQ(watchedRootsIn(dir), std::vector<std::string>{dir.path("F")});
    ScannerPool::watch(dir.path("F/GI"));
    ScannerPool::watch(dir.path("F"));
    EXPECT_EQ(watchedRootsIn(dir), std::vector<std::string>{dir.path("F")});
    ScannerPool::watch(dir.path("K"));
    ScannerPool::watch("relative/path");
    EXPECT_EQ(watchedRootsIn(dir), (std::vector<std::string>{dir.path("F"), dir.path("K")}));
    ScannerPool::unwatch(dir.path("F"));
    ScannerPool::unwatch(dir.path("K"));
    EXPECT_TRUE(watchedRootsIn(dir).empty());
}

TEST(ScannerPool, EqualLengthAndPrefixSiblingsGetTheirOwnRoots) {
    TempFolder dir;
    for (const char* name : {"F/GH", "F/GI", "F/G"}) dir.makeFolder(name);
    ScannerPool::watch(dir.path("F/GI"));
    ScannerPool::watch(dir.path("F/GH"));
    // The shortest comes last: if plain text prefixes counted as containment, F/G would swallow
    // the other two and leave one root instead of three.
    ScannerPool::watch(dir.path("F/G"));
    EXPECT_EQ(watchedRootsIn(dir).size(), 3u);
    for (const char* name : {"F/GH", "F/GI", "F/G"}) ScannerPool::unwatch(dir.path(name));
}

TEST(ScannerPool, AMissingFolderLeavesNoStoppedWatcherBehind) {
    TempFolder dir;
    ScannerPool::watch(dir.path("missing"));
    EXPECT_TRUE(watchedRootsIn(dir).empty());
}

TEST(ScannerPool, UnwatchKeepsARootWhileAScannerInsideLives) {
    TempFolder dir;
    dir.makeFolder("F/G");
    auto top = ScannerPool::local(dir.path("F"), nullptr, ScannerSortKey::name);
    auto inner = ScannerPool::local(dir.path("F/G"), nullptr, ScannerSortKey::name);
    // The inner folder adds no root, because F already covers it.
    EXPECT_EQ(watchedRootsIn(dir), std::vector<std::string>{dir.path("F")});
    top.reset();
    gm::platform::drainMainQueue();
    EXPECT_EQ(watchedRootsIn(dir), std::vector<std::string>{dir.path("F")});
    // Even an explicit request leaves the root in place while the inner scanner lives. The same
    // call takes effect below, once that scanner is gone.
    ScannerPool::unwatch(dir.path("F"));
    EXPECT_EQ(watchedRootsIn(dir), std::vector<std::string>{dir.path("F")});
    letGo(inner);
    ScannerPool::unwatch(dir.path("F"));
    EXPECT_TRUE(watchedRootsIn(dir).empty());
}

TEST(ScannerPool, WatchesEndWhenTheirScannersGo) {
    TempFolder dir;
    dir.makeFolder("F/G");
    auto& service = FileEventService::shared();
    auto top = ScannerPool::local(dir.path("F"), nullptr, ScannerSortKey::name);
    auto inner = ScannerPool::local(dir.path("F/G"), nullptr, ScannerSortKey::name);
    EXPECT_TRUE(service.isWatching(dir.path("F")));
    EXPECT_TRUE(service.isWatching(dir.path("F/G")));
    inner.reset();
    // The watcher of the root F still covers F/G, as it covers every folder below F.
    ASSERT_TRUE(gm::platform::runMainUntil([&] { return !service.isWalkingTrees(); }, 20));
    EXPECT_TRUE(service.isWatching(dir.path("F/G")));
    letGo(top);
    // letGo returns as soon as the scanner has expired, so whatever is still waiting on the main
    // queue is run before the roots are looked at.
    gm::platform::drainMainQueue();
    EXPECT_TRUE(watchedRootsIn(dir).empty());
    EXPECT_FALSE(service.isWatching(dir.path("F")));
    EXPECT_FALSE(service.isWatching(dir.path("F/G")));
}

TEST(ScannerPool, LookupsFromWorkersShareOneScannerPerFolder) {
    TempFolder dir;
    dir.makeFolder("shared");
    std::atomic<int> done{0};
    // Sized up front, so each worker writes only its own element and the vector never reallocates
    // under them.
    std::vector<ScannerPtr> found(8);
    for (int i = 0; i < 8; ++i) {
        gm::platform::workerAsync([&, i] {
            found[static_cast<std::size_t>(i)] =
                ScannerPool::local(dir.path("shared"), nullptr, ScannerSortKey::name);
            // Counted after the result is stored, so once the main thread reads 8 every element is
            // filled in.
            ++done;
        });
    }
    ASSERT_TRUE(gm::platform::runMainUntil([&] { return done.load() == 8; }, 20));
    for (const auto& s : found) EXPECT_EQ(s, found[0]);
    // Equal pointers alone would not show a duplicate registration; the count does.
    EXPECT_EQ(entriesFor(dir.path("shared")), 1u);
}
