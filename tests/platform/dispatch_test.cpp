// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sched.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "platform/dispatch/dispatch.h"
#include "platform/dispatch/timers.h"

using namespace gm::platform;

TEST(Dispatch, MainAsyncRunsInOrderOnTheMainThread) {
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) mainAsync([&seen, i] { seen.push_back(i); });
    EXPECT_TRUE(seen.empty());
    drainMainQueue();
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(Dispatch, MainSyncIsDirectOnMainAndBlocksFromWorkers) {
    bool direct = false;
    EXPECT_TRUE(mainSync([&] { direct = isMainThread(); }));
    EXPECT_TRUE(direct);

    std::atomic<bool> ranOnMain{false}, finished{false};
    workerAsync([&] {
        mainSync([&] { ranOnMain = isMainThread(); });
        finished = true;
    });
    EXPECT_TRUE(runMainUntil([&] { return finished.load(); }, 10));
    EXPECT_TRUE(ranOnMain.load());
}

// Hops from several workers reach the main thread in the order each worker made them, whether
// they wait or not: a worker's hop that waits finds every earlier hop of that worker done.
TEST(Dispatch, HopsFromWorkersKeepEachWorkersOrder) {
    constexpr int kWorkers = 4;
    constexpr int kHops = 200;
    std::vector<std::vector<int>> seen(kWorkers);
    std::atomic<int> finished{0};
    std::atomic<bool> offMain{false}, outOfOrder{false};
    for (int w = 0; w < kWorkers; ++w) {
        workerAsync([&, w] {
            for (int i = 0; i < kHops; ++i) {
                auto record = [&, w, i] {
                    if (!isMainThread()) offMain = true;
                    seen[static_cast<std::size_t>(w)].push_back(i);
                };
                if (i % 50 == 49) {
                    mainSync([&, w, i, record] {
                        record();
                        if (seen[static_cast<std::size_t>(w)].size() !=
                            static_cast<std::size_t>(i + 1))
                            outOfOrder = true;
                    });
                } else {
                    mainAsync(record);
                }
            }
            ++finished;
        });
    }
    EXPECT_TRUE(runMainUntil([&] { return finished.load() == kWorkers; }, 20));
    drainMainQueue();
    EXPECT_FALSE(offMain.load());
    EXPECT_FALSE(outOfOrder.load());
    std::vector<int> expected(kHops);
    for (int i = 0; i < kHops; ++i) expected[static_cast<std::size_t>(i)] = i;
    for (const auto& list : seen) EXPECT_EQ(list, expected);
}

// A hop that makes another hop each time it runs never holds up the main loop's other events:
// hops made while a delivery runs wait for the next one.
TEST(Dispatch, HopsMadeByHopsLeaveOtherEventsTheirTurn) {
    constexpr int kLimit = 100000;
    bool stop = false;
    int runs = 0;
    int runsWhenFired = -1;
    std::function<void()> again = [&] {
        if (++runs < kLimit && !stop) mainAsync(again);
    };
    mainAsync(again);
    TimerService::current().schedule(0, false, [&] { runsWhenFired = runs; });
    EXPECT_TRUE(runMainUntil([&] { return runsWhenFired >= 0; }, 10));
    EXPECT_LT(runsWhenFired, kLimit);
    stop = true;
    drainMainQueue();
}

// A hop that runs a nested event loop (as a modal alert does) does not hold back the hops
// delivered with it: they run inside that loop, in order.
TEST(Dispatch, HopsDeliveredTogetherRunInsideANestedLoop) {
    std::vector<int> order;
    bool quitByHop = false;
    mainAsync([&] {
        order.push_back(1);
        QEventLoop loop;
        QTimer::singleShot(3000, &loop, [&] { loop.quit(); });
        mainAsync([&] {
            order.push_back(4);
            quitByHop = true;
            loop.quit();
        });
        loop.exec();
    });
    mainAsync([&] { order.push_back(2); });
    mainAsync([&] { order.push_back(3); });
    EXPECT_TRUE(runMainUntil([&] { return order.size() == 4; }, 10));
    EXPECT_TRUE(quitByHop);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

// Quits while a worker waits in a hop that the main thread never serves; exits with 0 when the
// hop answered false without running its task and the worker ended.
[[noreturn]] void quitWhileAHopWaits() {
    std::atomic<bool> waiting{false};
    std::atomic<bool> ran{false};
    std::atomic<int> answer{-1};
    setHopWaitHook([&] { waiting = true; });
    workerAsync([&] { answer = mainSync([&] { ran = true; }) ? 1 : 0; });
    while (!waiting.load()) std::this_thread::yield();
    beginQuit();
    waitForWorkers();
    drainMainQueue();
    std::exit(answer.load() == 0 && !ran.load() ? 0 : 1);
}

// A worker waiting in a hop when quit begins (the main thread runs no events meanwhile, as
// after its event loop ended) gives up on it: the task never runs, the hop answers false and
// the worker ends, so whoever waits for the workers at shutdown is not held. Quitting cannot be
// undone, so it happens in a child process.
TEST(DispatchDeathTest, AHopWaitingWhenQuitBeginsIsDroppedAndItsWorkerEnds) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(quitWhileAHopWaits(), ::testing::ExitedWithCode(0), "");
}

TEST(Dispatch, SerialQueueKeepsOrderAcrossThreads) {
    auto queue = DispatchQueue::makeSerial("test");
    std::vector<int> seen;
    std::atomic<int> count{0};
    for (int i = 0; i < 200; ++i) {
        queue->async([&, i] {
            seen.push_back(i);
            ++count;
        });
    }
    EXPECT_TRUE(runMainUntil([&] { return count.load() == 200; }, 10));
    for (int i = 0; i < 200; ++i) EXPECT_EQ(seen[i], i);
}

TEST(ManualClock, FiresTimersInDueOrderAndRepeats) {
    ManualClockScope scope;
    auto& clock = scope.clock;
    std::vector<std::string> fired;
    auto& timers = TimerService::current();
    timers.schedule(0.3, false, [&] { fired.push_back("b"); });
    timers.schedule(0.1, false, [&] { fired.push_back("a"); });
    const TimerId repeating = timers.schedule(0.25, true, [&] { fired.push_back("r"); });
    clock.advance(0.6);
    EXPECT_EQ(fired, (std::vector<std::string>{"a", "r", "b", "r"}));
    EXPECT_TRUE(timers.isScheduled(repeating));
    timers.cancel(repeating);
    clock.advance(1);
    EXPECT_EQ(fired.size(), 4u);
    EXPECT_DOUBLE_EQ(clock.now(), 1.6);
}

TEST(ManualClock, FramesRunOnceEach) {
    ManualClockScope scope;
    int frames = 0;
    TimerService::current().requestFrame([&] {
        ++frames;
        TimerService::current().requestFrame([&] { ++frames; });
    });
    EXPECT_EQ(scope.clock.fireFrame(), 1);
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(scope.clock.fireFrame(), 1);
    EXPECT_EQ(frames, 2);
    EXPECT_EQ(scope.clock.fireFrame(), 0);
}

TEST(RealTimers, SingleShotFiresOnTheMainLoop) {
    bool fired = false;
    TimerService::current().schedule(0.01, false, [&] { fired = true; });
    EXPECT_TRUE(runMainUntil([&] { return fired; }, 5));
}

// A delay that is not a number must neither be undefined behaviour nor lose the task: it counts
// as no delay.
TEST(RealTimers, ANaNDelayFiresAtOnce) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    bool timerFired = false, afterFired = false;
    const TimerId id = TimerService::current().schedule(nan, false, [&] { timerFired = true; });
    mainAfter(nan, [&] { afterFired = true; });
    EXPECT_TRUE(runMainUntil([&] { return timerFired && afterFired; }, 5));
    TimerService::current().cancel(id);
}

// An owner that scheduled on the real timers and goes while a test's manual clock is in force
// (kept alive by a late work until the next test installed its clock) cancels through the
// clock: its real timer must stop all the same, or it fires into the freed owner.
TEST(RealTimers, ACancelThroughAManualClockStopsARealTimer) {
    bool fired = false, witness = false;
    const TimerId id = TimerService::current().schedule(0, false, [&] { fired = true; });
    {
        ManualClockScope scope;
        TimerService::current().cancel(id);
        // A manual clock's own timers are still its own.
        const TimerId own = TimerService::current().schedule(1, false, [] {});
        TimerService::current().cancel(own);
        EXPECT_FALSE(TimerService::current().isScheduled(own));
    }
    EXPECT_FALSE(TimerService::current().isScheduled(id));
    // Scheduled after it with the same delay, the witness fires after it would have.
    TimerService::current().schedule(0, false, [&] { witness = true; });
    EXPECT_TRUE(runMainUntil([&] { return witness; }, 5));
    EXPECT_FALSE(fired);
}

// When the application ends it deletes the timers still pending. A task's owner freed with its
// timer may cancel that timer from inside the deletion, and a timer cancelled after it went must
// be let be.
TEST(RealTimers, TimersDeletedWithTheApplicationAreLetBe) {
    struct CancelsWhenFreed {
        std::shared_ptr<TimerId> id;
        ~CancelsWhenFreed() { TimerService::current().cancel(*id); }
    };
    auto& timers = TimerService::current();
    auto pendingTimers = [] { return QCoreApplication::instance()->findChildren<QTimer*>(); };
    const auto before = pendingTimers();
    auto ownId = std::make_shared<TimerId>();
    *ownId = timers.schedule(60, false, [owner = std::make_shared<CancelsWhenFreed>(ownId)] {});
    const TimerId plain = timers.schedule(60, false, [] {});
    for (QTimer* timer : pendingTimers()) {
        if (!before.contains(timer)) delete timer;
    }
    EXPECT_FALSE(timers.isScheduled(*ownId));
    timers.cancel(plain);
    EXPECT_FALSE(timers.isScheduled(plain));
}

// A thread pinned to one processor counts one, whatever the machine has.
TEST(Dispatch, UsableProcessorsFollowTheAffinity) {
    cpu_set_t all;
    CPU_ZERO(&all);
    ASSERT_EQ(sched_getaffinity(0, sizeof(all), &all), 0);
    EXPECT_EQ(usableProcessorCount(), CPU_COUNT(&all));
    int pinned = 0;
    std::thread([&] {
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (!CPU_ISSET(cpu, &all)) continue;
            CPU_SET(cpu, &one);
            break;
        }
        if (sched_setaffinity(0, sizeof(one), &one) == 0) pinned = usableProcessorCount();
    }).join();
    EXPECT_EQ(pinned, 1);
}
