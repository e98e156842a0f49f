// SPDX-License-Identifier: MIT
#include "imaging/work_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "imaging/promise_work.h"
#include "platform/dispatch/dispatch.h"
#include "platform/dispatch/timers.h"

namespace gm::imaging {
namespace {

// Collects work bodies and pauses so that a test starts them by hand, on the main thread.
class ManualRunner final : public WorkQueue::Runner {
  public:
    // Only stores the body: a work the queue has started counts as running from here on, though
    // nothing of it runs until the test calls it.
    void submit(std::function<void()> body) override { bodies.push_back(std::move(body)); }
    void pause(double seconds) override { pauses.push_back(seconds); }

    // Runs the oldest submitted body, then delivers its completion.
    void runOne() {
        // The body leaves the deque before it runs, because delivering its completion can submit
        // the next body and change the deque. At least one body must be waiting, since front() on
        // an empty deque is undefined.
        auto body = std::move(bodies.front());
        bodies.pop_front();
        body();
        // Answers wait on the main queue. Draining it frees the slot and lets the queue submit the
        // next work, so a following runOne() finds that body here.
        platform::drainMainQueue();
    }

    // Bodies in the order the queue started their works; a work still in the waiting pool has no
    // entry.
    std::deque<std::function<void()>> bodies;
    // Lengths in seconds, recorded instead of slept, so throttling can be checked without real
    // delay.
    std::vector<double> pauses;
};

// Shared by reference among the works of a test, so the order of events across works can be
// compared. It has no lock: a test that looks at it from another thread must order that access
// itself.
struct Log {
    std::vector<std::string> events;
};

// A work whose body reports its name and leaves resolving to the test.
class TestWork final : public WorkBase {
  public:
    // The base gets null callbacks because the real ones need this, and they are set in the
    // constructor's body. They capture a plain pointer, as a shared pointer stored inside the work
    // itself would keep it alive for good.
    TestWork(std::string name, AnyObject target, const AnyObject& holder, std::uint64_t priority,
             Log& log, std::int64_t flag = 0)
        : WorkBase(std::move(target), holder, flag, priority, nullptr, nullptr),
          _name(std::move(name)),
          _log(log) {
        setCallback([this](WorkResult) { _log.events.push_back("done " + _name); });
        setAborted([this] { _log.events.push_back("aborted " + _name); });
    }

    // A true first member makes the queue answer with the second and skip run(); false sends the
    // work on to a slot.
    std::pair<bool, WorkResult> check() override {
        if (ready) return {true, std::string("cached")};
        return {false, {}};
    }
    // Logs its start, runs the test's hook, then answers exactly once through reject or resolve.
    // It answers even after a stop was requested, which lets a test see what the queue does with a
    // late answer.
    void run(WorkResolve resolve, WorkReject reject) override {
        _log.events.push_back("run " + _name);
        if (during) {
            during();
            if (stopRequested()) _log.events.push_back("stopping " + _name);
        }
        if (rejects) {
            reject();
        } else {
            resolve(_name);
        }
    }
    // Counted rather than flagged, because a cancelled work that already went to the runner is
    // cleaned up twice.
    void cleanup() override { ++cleanups; }

    bool ready = false;
    bool rejects = false;
    int cleanups = 0;
    // Runs inside the body, which then tells whether it was asked to stop.
    std::function<void()> during;

  private:
    std::string _name;
    Log& _log;
};

// The queue has three slots and a hand-driven runner, so starting a work and running its body are
// separate steps. Order matters among the members: the manual clock is in place before the queue
// is built, and the runner must exist before it is passed to the queue.
class WorkQueueTest : public ::testing::Test {
  protected:
    // Returns the concrete type so that tests can set ready, rejects and during. Works made here
    // share the fixture's holder, and with a null target they do not exclude one another.
    std::shared_ptr<TestWork> work(const std::string& name, std::uint64_t priority,
                                   AnyObject target = nullptr, std::int64_t flag = 0) {
        return std::make_shared<TestWork>(name, std::move(target), holder, priority, log, flag);
    }

    platform::ManualClockScope clock;
    std::shared_ptr<ManualRunner> runner = std::make_shared<ManualRunner>();
    WorkQueue queue{"test", 3, runner};
    // Kept alive for the whole test, because a work whose holder is gone is dropped as aborted
    // instead of being run.
    AnyObject holder = std::make_shared<int>(0);
    Log log;
};

TEST_F(WorkQueueTest, RunsByPriorityAndInOrderOfAddingWithinOne) {
    // The blocker takes the single slot as soon as it is added, so the later works have to wait
    // and their order can be seen.
    auto blocker = work("blocker", 0);
    WorkQueue one{"one", 1, runner};
    one.add(blocker);
    auto low = work("low", 100);
    auto first = work("first", 3);
    auto second = work("second", 3);
    one.add(low);
    one.add(first);
    one.add(second);
    // A smaller number comes first: low (100) was added before both works of priority 3, yet ends
    // up behind them, while first and second keep the order of adding.
    EXPECT_EQ(one.waitingPool(), (std::deque<WorkPtr>{first, second, low}));
    runner->runOne();
    runner->runOne();
    runner->runOne();
    runner->runOne();
    EXPECT_EQ(log.events,
              (std::vector<std::string>{"run blocker", "done blocker", "run first", "done first",
                                        "run second", "done second", "run low", "done low"}));
}

// A card that comes on screen while its thumbnail waits among a folder's size reads is moved
// ahead of them, behind the thumbnails already on screen, and starts as they do; other holders'
// works, and its own that were due sooner, keep their places.
TEST_F(WorkQueueTest, RaisingMovesAHoldersLaterWorksBehindThoseOfTheNewPriority) {
    // Keeps bodies of both kinds in one list with a flag for urgent ones, so that the start order
    // and the way of submitting can be checked together.
    struct CountingRunner final : WorkQueue::Runner {
        void submit(std::function<void()> body) override {
            bodies.push_back({std::move(body), false});
        }
        void submitUrgent(std::function<void()> body) override {
            bodies.push_back({std::move(body), true});
        }
        void pause(double) override {}
        std::vector<std::pair<std::function<void()>, bool>> bodies;
    };
    auto counting = std::make_shared<CountingRunner>();
    WorkQueue one{"one", 1, counting};
    one.add(work("blocker", 0));
    AnyObject card = std::make_shared<int>(1);
    auto cardWork = [&](const std::string& name, std::uint64_t priority) {
        return std::make_shared<TestWork>(name, nullptr, card, priority, log);
    };
    auto screen = work("screen", 4);
    auto read1 = work("read1", 5);
    auto thumbnail = cardWork("thumbnail", 5);
    auto read2 = work("read2", 5);
    auto open = cardWork("open", 3);
    auto preload = cardWork("preload", 40);
    auto far = work("far", 4);
    for (const auto& w : {screen, read1, thumbnail, read2, open, preload}) one.add(w);
    // Before this the pool reads open 3, screen 4, read1 5, thumbnail 5, read2 5, preload 40.
    // Raising to 4 puts thumbnail and then preload behind screen; open stays, as 3 is already
    // sooner. The second call must change nothing. The later far, also of priority 4, then goes
    // behind preload and ahead of read1.
    one.raise(card.get(), 4);
    one.raise(card.get(), 4);
    one.add(far);
    EXPECT_EQ(one.waitingPool(),
              (std::deque<WorkPtr>{open, screen, thumbnail, preload, far, read1, read2}));

    // Each body ends in turn; the next work starts as the last one's completion is heard.
    for (std::size_t i = 0; i < counting->bodies.size(); ++i) {
        // The list grows only in the drain below, after the body has returned. Growing it during
        // the call could move the very function being run. The loop reads the size afresh each
        // turn, so it reaches the bodies added on the way.
        counting->bodies[i].first();
        platform::drainMainQueue();
    }
    ASSERT_EQ(counting->bodies.size(), 8u);
    // The blocker and the five works now at priority 4 or less are urgent; read1 and read2 at 5
    // are not. Thumbnail and preload being urgent shows that raise() changes the priority itself
    // and not just the place in the pool.
    const std::vector<bool> urgent = {true, true, true, true, true, true, false, false};
    for (std::size_t i = 0; i < urgent.size(); ++i)
        EXPECT_EQ(counting->bodies[i].second, urgent[i]) << "start " << i;
}

TEST_F(WorkQueueTest, AddingTwiceChangesNothing) {
    auto a = work("a", 5);
    queue.add(a);
    // The work is already running at this point, so the second add must neither submit another
    // body nor queue it to run again.
    queue.add(a);
    EXPECT_EQ(runner->bodies.size(), 1u);
    EXPECT_TRUE(queue.isRunning(a));
    EXPECT_TRUE(queue.waitingPool().empty());
}

TEST_F(WorkQueueTest, AFourthWorkWaitsForAFreeSlot) {
    auto works = std::vector{work("a", 5), work("b", 5), work("c", 5), work("d", 5)};
    for (auto& w : works) queue.add(w);
    EXPECT_EQ(queue.runningPool().size(), 3u);
    EXPECT_EQ(queue.waitingPool(), (std::deque<WorkPtr>{works[3]}));
    // The completion delivered by runOne() is what hands the freed slot to the waiting work.
    runner->runOne();
    EXPECT_TRUE(queue.isRunning(works[3]));
}

TEST_F(WorkQueueTest, BusyTargetsArePassedOverUntilFree) {
    auto target = std::make_shared<int>(1);
    auto a = work("a", 5, target);
    auto b = work("b", 5, target);
    auto c = work("c", 6, std::make_shared<int>(2));
    queue.add(a);
    queue.add(b);
    queue.add(c);
    EXPECT_TRUE(queue.isRunning(a));
    // Two of the three slots are taken, so b waits for its target and not for a slot. It does not
    // hold up c either, though c has the later priority.
    EXPECT_FALSE(queue.isRunning(b));
    EXPECT_TRUE(queue.isRunning(c));
    runner->runOne();  // a completes: b may start now
    EXPECT_TRUE(queue.isRunning(b));
}

TEST_F(WorkQueueTest, HeldWorksKeepTheirPlaceUntilResumed) {
    // The work shares this flag with the test, so one flag can hold several works and let them all
    // go at once.
    auto hold = std::make_shared<bool>(true);
    WorkQueue one{"one", 1, runner};
    auto held = work("held", 5);
    held->setHold(hold);
    auto later = work("later", 9);
    one.add(held);
    one.add(later);
    // The held work is due sooner, 5 against 9, but is passed over instead of blocking the slot.
    EXPECT_TRUE(one.isRunning(later));
    EXPECT_EQ(one.waitingPool(), (std::deque<WorkPtr>{held}));
    runner->runOne();
    EXPECT_EQ(one.waitingPool(), (std::deque<WorkPtr>{held})) << "a free slot does not start it";
    EXPECT_TRUE(one.runningPool().empty());

    *hold = false;
    // Writing to a plain bool tells the queue nothing, so clearing a hold has to be followed by
    // this call, which looks through the waiting works again.
    one.resumeHeld();
    EXPECT_TRUE(one.isRunning(held));
    runner->runOne();
    EXPECT_EQ(log.events,
              (std::vector<std::string>{"run later", "done later", "run held", "done held"}));
}

TEST_F(WorkQueueTest, ResumingFillsEveryFreeSlotAndNoMore) {
    auto hold = std::make_shared<bool>(true);
    std::vector<std::shared_ptr<TestWork>> works;
    for (const char* name : {"a", "b", "c", "d"}) {
        works.push_back(work(name, 5));
        works.back()->setHold(hold);
        queue.add(works.back());
    }
    EXPECT_TRUE(queue.runningPool().empty());
    queue.resumeHeld();  // nothing let go: nothing starts
    EXPECT_TRUE(queue.runningPool().empty());
    *hold = false;
    queue.resumeHeld();
    // Four works were let go, but the limit is three: the first three added start and the last
    // keeps waiting.
    EXPECT_EQ(queue.runningPool().size(), 3u);
    EXPECT_EQ(queue.waitingPool(), (std::deque<WorkPtr>{works[3]}));
}

TEST_F(WorkQueueTest, ReadyWorksAreAnsweredWithoutRunning) {
    auto a = work("a", 5);
    a->ready = true;
    queue.add(a);
    // The answer comes inside add() itself, with no drain of the main queue, and there is no "run
    // a" before it.
    EXPECT_EQ(log.events, (std::vector<std::string>{"done a"}));
    EXPECT_TRUE(runner->bodies.empty());
    EXPECT_FALSE(queue.contains(a));
}

TEST_F(WorkQueueTest, CancelMatchingByFlagAndEverything) {
    auto other = std::make_shared<int>(3);
    auto a = std::make_shared<TestWork>("a", nullptr, holder, 5, log, 7);
    auto b = std::make_shared<TestWork>("b", nullptr, other, 5, log, 7);
    auto c = std::make_shared<TestWork>("c", nullptr, holder, 5, log, 8);
    auto d = std::make_shared<TestWork>("d", nullptr, holder, 5, log, 7);
    for (auto& w : {a, b, c, d}) queue.add(w);
    // Null for target and holder leaves them unrestricted: b goes too, though its holder differs.
    // The waiting d is aborted before the running a and b, and c stays because its flag is 8.
    queue.cancelMatching(nullptr, nullptr, 7);
    EXPECT_EQ(log.events, (std::vector<std::string>{"aborted d", "aborted a", "aborted b"}));
    EXPECT_EQ(queue.runningPool(), (std::vector<WorkPtr>{c}));
    // With no flag given either, nothing restricts the match and the remaining work is cancelled.
    queue.cancelMatching(nullptr, nullptr, std::nullopt);
    EXPECT_TRUE(queue.runningPool().empty());
}

TEST_F(WorkQueueTest, CancelledRunningWorkAbortsOnceAndCleansUpTwice) {
    auto a = work("a", 5);
    // With a running, b and c take the other two slots, so only d really waits.
    auto waiting = std::vector{work("b", 5), work("c", 5), work("d", 5)};
    queue.add(a);
    for (auto& w : waiting) queue.add(w);
    queue.cancel(a);
    EXPECT_EQ(log.events, (std::vector<std::string>{"aborted a"}));
    // The first cleanup comes with the cancel; the second comes once the body already handed to
    // the runner is called and finds its work cancelled.
    EXPECT_EQ(a->cleanups, 1);
    EXPECT_TRUE(a->isCancelled());
    // The freed slot stays empty until the next completion or add.
    EXPECT_EQ(queue.runningPool().size(), 2u);
    runner->runOne();  // a's body was handed to the runner but never starts: nothing is told
    EXPECT_EQ(a->cleanups, 2);
    EXPECT_EQ(log.events, (std::vector<std::string>{"aborted a"}));
    // The cancelled body still reports its end, and that starts d beside b and c.
    EXPECT_EQ(queue.runningPool().size(), 3u);
}

// A body under way learns that its work was cancelled, or that its holder went, and may stop; its
// late answer is dropped, and the next waiting work runs in its place.
TEST_F(WorkQueueTest, ARunningBodyIsAskedToStopAndItsSlotGoesOn) {
    struct Case {
        const char* name;
        // Called from inside the body of a; the last argument is the test's own reference to the
        // holder, which a case may drop.
        std::function<void(WorkQueue&, const std::shared_ptr<TestWork>&, AnyObject&)> stop;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"cancel",
         [](WorkQueue& q, const auto& w, AnyObject&) { q.cancel(w); },
         {"run a", "aborted a", "stopping a", "run next", "done next"}},
        {"cancel matching",
         [](WorkQueue& q, const auto&, AnyObject&) { q.cancelMatching(nullptr, nullptr, 7); },
         {"run a", "aborted a", "stopping a", "run next", "done next"}},
        {"holder gone",
         [](WorkQueue&, const auto&, AnyObject& owner) { owner.reset(); },
         {"run a", "stopping a", "aborted a", "run next", "done next"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.events.clear();
        WorkQueue one{"one", 1, runner};
        AnyObject owner = std::make_shared<int>(1);
        auto a = std::make_shared<TestWork>("a", nullptr, owner, 5, log, 7);
        // A rejected work is normally told as aborted, so a late answer that was not dropped would
        // show up as a second "aborted a".
        a->rejects = true;
        auto next = work("next", 5);
        // Captures by reference: a copy of owner would keep the holder alive, and a copy of a
        // would make the work own itself.
        a->during = [&] { c.stop(one, a, owner); };
        one.add(a);
        one.add(next);
        runner->runOne();
        EXPECT_FALSE(one.isRunning(a));
        EXPECT_TRUE(one.isRunning(next));
        runner->runOne();
        EXPECT_EQ(log.events, c.events);
        EXPECT_TRUE(one.runningPool().empty());
    }
}

TEST_F(WorkQueueTest, OrphanedWorksAreDroppedAsAborted) {
    auto gone = std::make_shared<int>(4);
    auto blocker = work("blocker", 0);
    WorkQueue one{"one", 1, runner};
    one.add(blocker);
    auto orphan = std::make_shared<TestWork>("orphan", nullptr, gone, 5, log);
    one.add(orphan);
    // This was the last owner of the holder, as the work does not keep it alive. The waiting
    // orphan is then dropped when the blocker's completion frees the slot, and no body is
    // submitted for it.
    gone.reset();
    runner->runOne();
    EXPECT_EQ(log.events,
              (std::vector<std::string>{"run blocker", "done blocker", "aborted orphan"}));
}

TEST_F(WorkQueueTest, RejectedWorkIsAbortedAndDoesNotCount) {
    auto a = work("a", 5);
    a->rejects = true;
    queue.add(a);
    runner->runOne();
    EXPECT_EQ(log.events, (std::vector<std::string>{"run a", "aborted a"}));
    EXPECT_EQ(queue.workCount(), 0u);
}

TEST_F(WorkQueueTest, BurstThrottlePausesAfterFiftyWorks) {
    // Works of a tenth of a second: the mean does not bound these pauses.
    EXPECT_DOUBLE_EQ(WorkQueue::throttlePause(4, 50, 0.1), 0);
    // The pause begins with the fifty-first work and depends on the priority: 51 works give 51 ×
    // 0.0001 at priority 4 and 51 × 0.0005 at priority 10. The huge count further down shows the
    // ceiling of one second.
    EXPECT_DOUBLE_EQ(WorkQueue::throttlePause(4, 51, 0.1), 0.0051);
    EXPECT_DOUBLE_EQ(WorkQueue::throttlePause(10, 51, 0.3), 0.0255);
    EXPECT_DOUBLE_EQ(WorkQueue::throttlePause(10, 100000, 20), 1.0);
    for (int i = 0; i < 51; ++i) {
        queue.add(work("w" + std::to_string(i), 4));
        // Each work lasts 0.1 and is followed by a gap of 0.01, far below the half second that
        // would end the burst and reset the count.
        clock.clock.advance(0.1);
        runner->runOne();
        clock.clock.advance(0.01);
    }
    EXPECT_EQ(queue.workCount(), 51u);
    // The first work to start with 51 already counted, so its pause is the 0.0051 worked out
    // above. The single entry checked at the end shows that the 51 before it did not pause.
    queue.add(work("paused", 4));
    runner->runOne();
    ASSERT_FALSE(runner->pauses.empty());
    EXPECT_DOUBLE_EQ(runner->pauses.back(), 0.0051);
    // Half a second without completions ends the burst.
    clock.clock.advance(0.6);
    queue.add(work("fresh", 10));
    // Adding after the long gap has already cleared the measurements, before the new work runs.
    EXPECT_EQ(queue.averageWorkTime(), 0);
    runner->runOne();
    EXPECT_EQ(runner->pauses.size(), 1u);
}

TEST_F(WorkQueueTest, AverageWorkTimeMeasuresResolvedWorks) {
    EXPECT_EQ(queue.averageWorkTime(), 0);
    auto a = work("a", 5);
    queue.add(a);
    // The clock moves between the start of the work and its body, so the measured time includes
    // waiting for the runner.
    clock.clock.advance(0.2);
    runner->runOne();
    EXPECT_NEAR(queue.averageWorkTime(), 0.2, 1e-9);
}

TEST(PromiseWorkTest, HolderDefaultsToTargetThenToItself) {
    auto target = std::make_shared<int>(1);
    auto withTarget = PromiseWork::make(target, nullptr, 0, 0, nullptr);
    EXPECT_EQ(withTarget->holderKey(), target.get());
    auto alone = PromiseWork::make(nullptr, nullptr, 0, 0, nullptr);
    EXPECT_FALSE(alone->holderGone());
    // With neither target nor holder the work is its own holder, so it can never be taken for an
    // orphan while it exists.
    EXPECT_EQ(alone->holderKey(), alone.get());
}

TEST(PromiseWorkTest, RunsOnTheSharedQueueAndDeliversOnMain) {
    std::any result;
    // A plain bool is enough, because the callback and the condition polled below both run on the
    // main thread.
    bool done = false;
    auto work = PromiseWork::make(
        nullptr, nullptr, 0, 0,
        [](const WorkResolve& resolve, const WorkReject&) { resolve(std::string("listed")); },
        [&](WorkResult r) {
            EXPECT_TRUE(platform::isMainThread());
            result = std::move(r);
            done = true;
        });
    WorkQueue::shared().add(work);
    // Runs the main thread's tasks while waiting, since the callback needs that thread. The limit
    // turns a lost completion into a failure instead of a hang.
    ASSERT_TRUE(platform::runMainUntil([&] { return done; }, 10));
    EXPECT_EQ(std::any_cast<std::string>(result), "listed");
}

// What a body hands to the main thread before it answers rides in its completion's hop, just
// ahead of the callback: a hop made in between runs first. After the answer, on the main
// thread, or on a thread running no body, nothing is taken that way.
TEST_F(WorkQueueTest, ABodysTaskRunsInItsCompletionsHop) {
    std::vector<std::string> seen;
    // Each flag starts at the opposite of what is expected, so a call that never happened cannot
    // pass.
    bool takenBefore = false, takenAfter = true;
    queue.add(PromiseWork::make(
        nullptr, nullptr, 0, 4,
        [&](const WorkResolve& resolve, const WorkReject&) {
            // The task is registered before the hop is posted but runs after it, because it
            // travels with the completion, which is posted only by resolve().
            takenBefore = WorkQueue::beforeCompletion([&] { seen.push_back("task"); });
            platform::mainAsync([&] { seen.push_back("hop"); });
            resolve(true);
            takenAfter = WorkQueue::beforeCompletion([] {});
        },
        [&](const WorkResult&) { seen.push_back("done"); }));
    ASSERT_EQ(runner->bodies.size(), 1u);
    auto body = std::move(runner->bodies.front());
    runner->bodies.pop_front();
    // The body needs a thread of its own, as beforeCompletion() takes nothing on the main thread.
    // Joining before the drain means that all of its posts are queued by then, and seen is touched
    // by the main thread alone.
    std::thread(body).join();
    platform::drainMainQueue();
    EXPECT_EQ(seen, (std::vector<std::string>{"hop", "task", "done"}));
    EXPECT_TRUE(takenBefore);
    EXPECT_FALSE(takenAfter);
    EXPECT_FALSE(WorkQueue::beforeCompletion([] {}));
    bool elsewhere = true;
    std::thread([&] { elsewhere = WorkQueue::beforeCompletion([] {}); }).join();
    EXPECT_FALSE(elsewhere);
}

TEST_F(WorkQueueTest, AddFromAWorkerIsAnsweredBeforeItReturns) {
    auto a = work("a", 5);
    a->ready = true;
    std::atomic<bool> returned{false};
    std::vector<std::string> seenByWorker;
    // add() waits for the main thread here, so the test must keep that thread running its tasks,
    // as it does below.
    platform::workerAsync([&] {
        queue.add(a);
        // The main thread answered the work inside the synchronous hop.
        seenByWorker = log.events;
        // Set last: once the main thread reads true, the copy in seenByWorker is complete and can
        // be read without a lock.
        returned = true;
    });
    ASSERT_TRUE(platform::runMainUntil([&] { return returned.load(); }, 10));
    EXPECT_EQ(seenByWorker, (std::vector<std::string>{"done a"}));
}

// On the pool's own workers: works run side by side up to the limit (one whose body waits for
// another's does not hold it back), and bursts of works, each started as the last one ended
// while workers that ran a body still linger for the next, all run to their end.
TEST(WorkQueuePoolTest, BodiesRunSideBySideAndNoneIsLeftBehind) {
    // Without a runner of the test's own, the queue runs its bodies on real worker threads.
    WorkQueue queue{"pool", 3};
    std::atomic<bool> released{false};
    std::atomic<int> done{0};
    const auto add = [&](PromiseWork::Promise body) {
        queue.add(PromiseWork::make(nullptr, nullptr, 0, 4, std::move(body),
                                    [&](const WorkResult&) { ++done; }));
    };
    // Spins until the second body has run, so it could never end if the queue ran its bodies one
    // after another.
    add([&](const WorkResolve& resolve, const WorkReject&) {
        while (!released) std::this_thread::yield();
        resolve(true);
    });
    add([&](const WorkResolve& resolve, const WorkReject&) {
        released = true;
        resolve(true);
    });
    ASSERT_TRUE(platform::runMainUntil([&] { return done == 2; }, 10));
    int expected = 2;
    // The bodies end at once, so workers keep going idle just as new bodies arrive. Waiting for
    // the exact total after each burst, 202 at the end, catches a body left behind with no worker
    // to take it.
    for (int burst = 0; burst < 20; ++burst) {
        for (int i = 0; i < 10; ++i)
            add([](const WorkResolve& resolve, const WorkReject&) { resolve(true); });
        expected += 10;
        ASSERT_TRUE(platform::runMainUntil([&] { return done == expected; }, 10))
            << "burst " << burst << ": " << done << " of " << expected << " works ended";
    }
    EXPECT_TRUE(queue.runningPool().empty());
}

// One worker per processor the program may use, but never fewer than two, nor more than the
// queue runs at once.
TEST(WorkQueuePoolTest, ThreadsFollowTheProcessorsWithinTwoAndTheLimit) {
    struct Case {
        std::int64_t limit;
        int processors;
        int threads;
    };
    // The processor count is raised to two and then cut to the limit: 1 becomes 2, 64 becomes 3.
    // The limit wins over the floor of two, so limit 1 gives one thread, and limits of 0 and -1
    // still give one.
    for (const Case c : {Case{3, 1, 2}, Case{3, 2, 2}, Case{3, 3, 3}, Case{3, 64, 3}, Case{1, 8, 1},
                         Case{0, 4, 1}, Case{-1, 4, 1}}) {
        EXPECT_EQ(WorkQueue::poolThreads(c.limit, c.processors), c.threads)
            << "limit " << c.limit << ", " << c.processors << " processors";
    }
}

// With every worker busy, a further body waits; the first worker to end its body takes it.
TEST(WorkQueuePoolTest, ABodyBeyondTheWorkersWaitsForTheFirstToEnd) {
    const auto runner = WorkQueue::makePoolRunner(2);
    std::mutex mutex;
    std::condition_variable changed;
    int started = 0;
    bool firstReleased = false, secondReleased = false, thirdRan = false, secondEnded = false;
    bool thirdSawTheRelease = false;
    std::thread::id firstThread, thirdThread;
    // Gives up the mutex while waiting and returns the condition's final value. The ten seconds
    // also bound the waits inside the bodies, so a failing test does not leave a worker stuck.
    const auto waitUntil = [&](std::unique_lock<std::mutex>& lock, const auto& done) {
        return changed.wait_for(lock, std::chrono::seconds(10), done);
    };
    runner->submit([&] {
        std::unique_lock lock(mutex);
        firstThread = std::this_thread::get_id();
        ++started;
        changed.notify_all();
        waitUntil(lock, [&] { return firstReleased; });
    });
    runner->submit([&] {
        std::unique_lock lock(mutex);
        ++started;
        changed.notify_all();
        waitUntil(lock, [&] { return secondReleased; });
        secondEnded = true;
        changed.notify_all();
    });
    runner->submit([&] {
        std::lock_guard lock(mutex);
        thirdThread = std::this_thread::get_id();
        // Noted inside the body, because after the release the main thread could no longer tell
        // whether the third body had run too early.
        thirdSawTheRelease = firstReleased;
        thirdRan = true;
        changed.notify_all();
    });
    std::unique_lock lock(mutex);
    // Accepting thirdRan as well ends the wait at once if the third body gets ahead; the check of
    // thirdSawTheRelease then reports it.
    ASSERT_TRUE(waitUntil(lock, [&] { return started == 2 || thirdRan; }));
    firstReleased = true;
    changed.notify_all();
    EXPECT_TRUE(waitUntil(lock, [&] { return thirdRan; }));
    EXPECT_TRUE(thirdSawTheRelease);
    // The second worker is still held in its body, so only the thread that ran the first body can
    // have taken the third.
    EXPECT_EQ(thirdThread, firstThread);
    secondReleased = true;
    changed.notify_all();
    // The second body uses this function's locals by reference, so the test waits for its end
    // before they go away.
    EXPECT_TRUE(waitUntil(lock, [&] { return secondEnded; }));
}

// An urgent body runs at once beside a worker that is busy, while an ordinary body submitted
// before it still waits for that worker; the queue submits works of small priorities so.
TEST(WorkQueuePoolTest, AnUrgentBodyDoesNotWaitForABusyWorker) {
    const auto runner = WorkQueue::makePoolRunner(1);
    std::mutex mutex;
    std::condition_variable changed;
    bool firstStarted = false, firstReleased = false, urgentRan = false, secondRan = false;
    bool secondRanBeforeTheRelease = false;
    const auto waitUntil = [&](std::unique_lock<std::mutex>& lock, const auto& done) {
        return changed.wait_for(lock, std::chrono::seconds(10), done);
    };
    runner->submit([&] {
        std::unique_lock lock(mutex);
        firstStarted = true;
        changed.notify_all();
        waitUntil(lock, [&] { return firstReleased; });
    });
    runner->submit([&] {
        std::lock_guard lock(mutex);
        secondRanBeforeTheRelease = !firstReleased;
        secondRan = true;
        changed.notify_all();
    });
    std::unique_lock lock(mutex);
    ASSERT_TRUE(waitUntil(lock, [&] { return firstStarted; }));
    lock.unlock();
    // The only worker is still inside the first body and an ordinary body is already waiting, so
    // this one can run now only if it needs neither of them to finish.
    runner->submitUrgent([&] {
        std::lock_guard inner(mutex);
        urgentRan = true;
        changed.notify_all();
    });
    lock.lock();
    EXPECT_TRUE(waitUntil(lock, [&] { return urgentRan; }));
    firstReleased = true;
    changed.notify_all();
    EXPECT_TRUE(waitUntil(lock, [&] { return secondRan; }));
    // The flag was set by the second body itself, and shows that the urgent body's early start did
    // not let the waiting ordinary one through.
    EXPECT_FALSE(secondRanBeforeTheRelease);
}

TEST_F(WorkQueueTest, WorksOfSmallPrioritiesAreSubmittedAsUrgent) {
    struct SplitRunner final : WorkQueue::Runner {
        void submit(std::function<void()> body) override { plain.push_back(std::move(body)); }
        void submitUrgent(std::function<void()> body) override {
            urgent.push_back(std::move(body));
        }
        void pause(double) override {}
        std::vector<std::function<void()>> plain, urgent;
    };
    auto split = std::make_shared<SplitRunner>();
    WorkQueue q{"split", 3, split};
    // The limit itself still counts as urgent, and one above it does not. Three slots let both
    // works start at once, so each has been submitted by the time the lists are checked.
    q.add(work("opening", WorkQueue::kUrgentPriority));
    q.add(work("size read", WorkQueue::kUrgentPriority + 1));
    EXPECT_EQ(split->urgent.size(), 1u);
    EXPECT_EQ(split->plain.size(), 1u);
    // Both bodies run before the main queue is drained, so the two "run" events come ahead of both
    // "done" events, and nothing is added to a list while it is being walked.
    for (auto& body : split->urgent) body();
    for (auto& body : split->plain) body();
    platform::drainMainQueue();
    EXPECT_EQ(log.events, (std::vector<std::string>{"run opening", "run size read", "done opening",
                                                    "done size read"}));
}

}  // namespace
}  // namespace gm::imaging
