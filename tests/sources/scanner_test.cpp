// SPDX-License-Identifier: MIT
// The shared behaviour of every scanner: the index rules, moving, restoring, listeners,
// background loading, lookups and the sort orders.

#include <gtest/gtest.h>

#include <thread>

#include "fakes/fake_image_ref.h"
#include "fakes/fake_scanner.h"
#include "platform/dispatch/dispatch.h"

using namespace gm::sources;
using namespace gm::sources::testing;
using gm::platform::runMainUntil;
using Change = ScannerChangeType;

namespace {

// Exercises the behaviour common to scanners through a FakeScanner, whose content a test sets with
// prepare() and brings in with load() or reload(). A RecordingListener collects the changes sent,
// and tests clear its record just before the step they measure. Writes of the index, moves and
// restores answer directly on the calling thread. Work done on a worker reports back through the
// main queue, so those tests must run that queue, with runMainUntil or drainMainQueue, before they
// look at the result.
ImageList pictures(int count) {
    ImageList list;
    for (int i = 0; i < count; ++i) list.push_back(FakeImageRef::named("/p/" + std::to_string(i)));
    return list;
}

// A loaded scanner with the given number of pictures and one listener. The listener is added after
// load(), so nothing that loading might send gets into its record, and the fixture owns it for the
// length of the test.
struct Fixture {
    explicit Fixture(int count) : scanner(FakeScanner::make()) {
        scanner->prepare(pictures(count));
        scanner->load();
        scanner->addListener(listener);
    }
    std::shared_ptr<FakeScanner> scanner;
    std::shared_ptr<RecordingListener> listener = std::make_shared<RecordingListener>();
};

// One write to the index: the list has count pictures, the index is first set to start and then to
// write. The remaining fields are the index and flag expected afterwards, and whether listeners
// were told.
struct IndexCase {
    int count;
    std::int64_t start;
    std::int64_t write;
    std::int64_t index;
    ScannerIndexFlag flag;
    bool sent;
};

// A write outside the list is clamped and the flag keeps the side it left by. With 5 pictures,
// writing 5 at index 4 leaves 4 with nextOut, and nothing is sent because the index did not
// change. Writing -1 at index 2 gives 0 with prevOut and is sent. In an empty list even 0 lies
// past the end, hence nextOut.
const IndexCase kIndexCases[] = {
    {5, 4, 5, 4, ScannerIndexFlag::nextOut, false},  {5, 4, 9, 4, ScannerIndexFlag::nextOut, false},
    {5, 4, 2, 2, ScannerIndexFlag::normal, true},    {5, 2, 2, 2, ScannerIndexFlag::normal, false},
    {5, 2, -1, 0, ScannerIndexFlag::prevOut, true},  {0, 0, 0, 0, ScannerIndexFlag::nextOut, false},
    {0, 0, -1, 0, ScannerIndexFlag::prevOut, false},
};

}  // namespace

TEST(Scanner, StartsUnloadedEmptyAtIndexZero) {
    auto scanner = FakeScanner::make();
    EXPECT_FALSE(scanner->isLoaded());
    EXPECT_EQ(scanner->imageIndex(), 0);
    EXPECT_EQ(scanner->imageIndexFlag(), ScannerIndexFlag::normal);
    // isEmpty() loads a scanner that is not loaded yet, so it has to follow the checks of the
    // unloaded state.
    EXPECT_TRUE(scanner->isEmpty());
    EXPECT_TRUE(scanner->isLoaded());
}

TEST(Scanner, IndexWritesTable) {
    for (const IndexCase& c : kIndexCases) {
        Fixture f(c.count);
        f.scanner->setImageIndex(c.start);
        // Setting the start may itself send a change, which must not be counted for the write
        // under test.
        f.listener->changes.clear();
        f.scanner->setImageIndex(c.write);
        EXPECT_EQ(f.scanner->imageIndex(), c.index) << c.write;
        EXPECT_EQ(f.scanner->imageIndexFlag(), c.flag) << c.write;
        EXPECT_EQ(!f.listener->changes.empty(), c.sent) << c.write;
    }
}

TEST(Scanner, MoveStopsAtTheEnds) {
    Fixture f(3);
    const auto list = f.scanner->images();
    f.scanner->setImageIndex(2);
    // A step out of the list returns null and leaves the index where it was; only the flag records
    // the attempt. From index 2 of 3 pictures, move(1) aims at 3.
    EXPECT_EQ(f.scanner->move(1), nullptr);
    EXPECT_EQ(f.scanner->imageIndex(), 2);
    EXPECT_EQ(f.scanner->imageIndexFlag(), ScannerIndexFlag::nextOut);
    EXPECT_EQ(f.scanner->move(0), (*list)[2]);
    f.scanner->setImageIndex(0);
    EXPECT_EQ(f.scanner->move(-1), nullptr);
    EXPECT_EQ(f.scanner->imageIndexFlag(), ScannerIndexFlag::prevOut);
    EXPECT_EQ(f.scanner->move(1), (*list)[1]);

    Fixture empty(0);
    EXPECT_EQ(empty.scanner->move(1), nullptr);
    EXPECT_EQ(empty.scanner->restoreCurrentImage(nullptr), nullptr);
}

TEST(Scanner, RestoreFollowsThePictureOrClampsTheIndex) {
    Fixture f(6);
    // A copy of the list, so the old order stays at hand after the reload.
    const auto before = *f.scanner->images();
    const auto p = before[2];
    f.scanner->setImageIndex(2);
    EXPECT_EQ(f.scanner->restoreCurrentImage(p), p);

    // Three pictures that sort before p move it from position 2 to 5.
    ImageList moved = before;
    // The new pictures are appended at the end, so it is the sorting that puts them ahead of p.
    // The names 0, 00, 1, 01 and 02 all come before 2, which leaves p at position 5.
    for (const char* name : {"/p/00", "/p/01", "/p/02"}) moved.push_back(FakeImageRef::named(name));
    f.scanner->prepare(moved);
    f.scanner->reload();
    EXPECT_EQ(f.scanner->restoreCurrentImage(p), p);
    EXPECT_EQ(f.scanner->imageIndex(), 5);

    // p is gone and the list shrank to three: the index is brought into the list.
    Fixture g(8);
    g.scanner->setImageIndex(7);
    const auto gone = (*g.scanner->images())[7];
    ImageList shrunk(g.scanner->images()->begin(), g.scanner->images()->begin() + 3);
    g.scanner->prepare(shrunk);
    g.scanner->reload();
    // The old index 7 is past the end of three pictures and becomes 2, the last one. Without a
    // picture to look for, as in the null case below, the index alone decides.
    EXPECT_EQ(g.scanner->restoreCurrentImage(gone), shrunk[2]);
    EXPECT_EQ(g.scanner->imageIndex(), 2);
    EXPECT_EQ(g.scanner->restoreCurrentImage(nullptr), shrunk[2]);
}

TEST(Scanner, ListenersAreKeptOnceAndDroppedWhenGone) {
    Fixture f(3);
    f.scanner->addListener(f.listener);
    auto other = std::make_shared<RecordingListener>();
    f.scanner->addListener(other);
    f.scanner->setImageIndex(1);
    // The listener was added twice, by the fixture and above, yet it hears of the change once.
    EXPECT_EQ(f.listener->changes, std::vector<Change>{Change::imageIndex});
    // The last reference held here goes without a call to removeListener, so the next write has to
    // cope with a listener that is gone.
    other.reset();
    f.scanner->removeListener(f.listener.get());
    f.scanner->setImageIndex(2);
    EXPECT_EQ(f.listener->changes.size(), 1u);
}

TEST(Scanner, AListenerMayRemoveItselfWhileTold) {
    Fixture f(3);
    auto first = std::make_shared<RecordingListener>();
    f.scanner->removeListener(f.listener.get());
    f.scanner->addListener(first);
    f.scanner->addListener(f.listener);
    // This runs inside the round of notifications that setImageIndex(1) starts, so the set of
    // listeners changes while it is being gone through. The other listener must still hear of both
    // writes.
    f.listener->onChange = [&] { f.scanner->removeListener(f.listener.get()); };
    f.scanner->setImageIndex(1);
    f.scanner->setImageIndex(2);
    EXPECT_EQ(f.listener->changes.size(), 1u);
    EXPECT_EQ(first->changes.size(), 2u);
}

TEST(Scanner, NotifyFromAWorkerHopsToMainAndSkipsAFreedScanner) {
    Fixture f(3);
    std::atomic<bool> sent{false};
    gm::platform::workerAsync([&] {
        f.scanner->notify(Change::updated);
        sent = true;
    });
    // The notification is delivered on the main queue, so the wait has to run that queue; merely
    // blocking here would never let it arrive.
    ASSERT_TRUE(runMainUntil([&] { return !f.listener->changes.empty(); }, 20));
    EXPECT_EQ(f.listener->changes.back(), Change::updated);

    auto doomed = FakeScanner::make();
    auto heard = std::make_shared<RecordingListener>();
    doomed->addListener(heard);
    std::atomic<bool> queued{false};
    // The worker owns a reference of its own and gives it up before it sets queued. When the flag
    // is seen, the test holds the last reference and the notification is still waiting, because
    // the main queue has not run meanwhile.
    gm::platform::workerAsync([&queued, d = doomed]() mutable {
        d->notify(Change::updated);
        d.reset();
        queued = true;
    });
    while (!queued.load()) std::this_thread::yield();
    // The scanner must be freed before the queue is drained, otherwise the notification would
    // reach a live scanner and be heard.
    doomed.reset();
    gm::platform::drainMainQueue();
    EXPECT_TRUE(heard->changes.empty());
}

TEST(Scanner, LoadAsyncAnswersAtOnceWhenLoadedElseOnAWork) {
    Fixture f(2);
    bool called = false;
    // The scanner is loaded and no reload is asked for, so the callback runs before loadAsync
    // returns and the check needs no wait.
    f.scanner->loadAsync(false, [&](const ScannerPtr& s) { called = s == f.scanner; });
    EXPECT_TRUE(called);

    bool done = false;
    // Asking for a reload sends the work to a worker even though the scanner is loaded, while the
    // callback comes back on the main thread. Were it called elsewhere, done would stay false and
    // the wait would time out.
    f.scanner->loadAsync(true, [&](const ScannerPtr&) { done = gm::platform::isMainThread(); });
    ASSERT_TRUE(runMainUntil([&] { return done; }, 20));
    EXPECT_EQ(f.scanner->reloads.load(), 1);
    EXPECT_TRUE(f.scanner->reloadedOffMain.load());

    auto unloaded = FakeScanner::make();
    bool loaded = false;
    unloaded->loadAsync(false, [&](const ScannerPtr& s) { loaded = s->isLoaded(); });
    ASSERT_TRUE(runMainUntil([&] { return loaded; }, 20));
}

TEST(Scanner, LoadIfNeededOnALoadedEmptyScannerAnswersAtOnce) {
    Fixture f(0);
    // An optional tells a callback that never came from one that answered false.
    std::optional<bool> empty;
    f.scanner->loadIfNeeded([&](bool e) { empty = e; });
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(*empty);
}

TEST(Scanner, DirectoryLookupsByIdentityAndUrl) {
    auto a = FakeScanner::make("/x/a");
    auto twin = FakeScanner::make("/x/a");
    auto listed = FakeScanner::make();
    auto parent = FakeScanner::make("/x");
    parent->prepare({}, {listed, a});
    EXPECT_EQ(parent->indexOfDir(a), 1u);
    // indexOfDir looks for the very object, so a second scanner with the same URL is not found.
    // indexOfDirUrl compares URLs and needs no scanner to search with.
    EXPECT_EQ(parent->indexOfDir(twin), std::nullopt);
    EXPECT_EQ(Scanner::indexOfDirUrl("/x/a", *parent->dirs()), 1u);
    EXPECT_EQ(Scanner::indexOfDirUrl("/x/b", *parent->dirs()), std::nullopt);
    EXPECT_EQ(parent->indexOfUrl("/nowhere"), std::nullopt);
}

TEST(Scanner, RootFollowsLiveParents) {
    auto top = FakeScanner::make("/t");
    auto child = FakeScanner::make("/t/c", top);
    auto grandchild = FakeScanner::make("/t/c/g", child);
    EXPECT_EQ(grandchild->root(), top);
    // A child does not keep its parent alive. Once the top is freed, the climb from the grandchild
    // ends at the highest parent still living.
    top.reset();
    EXPECT_EQ(grandchild->root(), child);
}

TEST(Scanner, SortKeyChangeResortsAndTellsOnce) {
    auto big = FakeImageRef::make({.path = "/p/b", .fileSize = 300});
    auto small = FakeImageRef::make({.path = "/p/a", .fileSize = 100});
    Fixture f(0);
    f.scanner->prepare({big, small});
    f.scanner->reload();
    f.listener->changes.clear();
    f.scanner->setImageIndex(1);
    // The index write above is recorded too and would hide whether setting the key sends anything.
    f.listener->changes.clear();
    f.scanner->setSortKey(ScannerSortKey::name);
    EXPECT_TRUE(f.listener->changes.empty());
    f.scanner->setSortKey(ScannerSortKey::byte);
    // Sorting by bytes puts 100 before 300 and sends a single sorted change. The index keeps its
    // number, so no imageIndex change goes with it.
    EXPECT_EQ(f.listener->changes, std::vector<Change>{Change::sorted});
    EXPECT_EQ((*f.scanner->images())[0], small);
    EXPECT_EQ(f.scanner->imageIndex(), 1);
}
