// SPDX-License-Identifier: MIT
#pragma once

// Runs works by priority, a few at a time, never two on one target, slowing down long bursts,
// and delivers every result and abort on the main thread. Its lists belong to the main thread;
// add, cancel and cancelMatching called elsewhere hop there synchronously.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "imaging/waiting_works.h"
#include "imaging/work_protocol.h"

namespace gm::imaging {

struct CompletionPrelude;

class WorkQueue {
  public:
    // Where work bodies run and how a throttled body pauses. The default runs bodies on the
    // platform's worker pool, one at a time per processor the program may use, and sleeps the
    // worker until the pause has passed since the body's submission, yielding for the last
    // moment; tests install one they drive by hand.
    class Runner {
      public:
        virtual ~Runner() = default;
        virtual void submit(std::function<void()> body) = 0;
        // A body someone waits for now (see kUrgentPriority): the default runner starts it at
        // once, on a worker beyond its count when every worker is busy.
        virtual void submitUrgent(std::function<void()> body) { submit(std::move(body)); }
        virtual void pause(double seconds) = 0;
    };

    // Works of this priority or a smaller one are waited for as they run: listings, the opening
    // of pictures and the decode of the shown picture. Their bodies never wait for a worker.
    static constexpr std::uint64_t kUrgentPriority = 4;

    // The only queue of the program: "word_queue_shared", limit 3.
    static WorkQueue& shared();

    // The default runner, running at most `threads` bodies at once on the worker pool, and one
    // urgent body more.
    static std::shared_ptr<Runner> makePoolRunner(int threads);
    // How many bodies the default runner of a queue of `limit` runs at once on `processors`
    // processors: one per processor, between 2 and the limit.
    static int poolThreads(std::int64_t limit, int processors);

    WorkQueue(std::string label, std::int64_t limit, std::shared_ptr<Runner> runner = nullptr);
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;

    const std::string& label() const { return _label; }
    std::int64_t limit() const { return _limit; }
    // Mean duration in seconds of the works resolved in the current burst; 0 before any.
    double averageWorkTime() const;
    std::uint64_t workCount() const;
    double lastWorkTimeStamp() const;

    // Main thread. Whether a work waits is answered without walking the waiting works: a grid
    // of a hundred thousand cards asks it for every size read it queues.
    bool contains(const WorkPtr& work) const;
    bool isRunning(const WorkPtr& work) const;
    // A copy of the waiting works in the order they start, for tests and diagnostics.
    std::deque<WorkPtr> waitingPool() const { return _waitingPool.inOrder(); }
    std::size_t waitingCount() const { return _waitingPool.size(); }
    const std::vector<WorkPtr>& runningPool() const { return _runningPool; }

    // Any thread. A cancelled work is told its abort at once and its slot is free; a body
    // already running is marked to stop (WorkProtocol::stopRequested) and any late answer of it
    // is dropped; one submitted but not yet started never runs. Nothing waits for a worker.
    void add(const WorkPtr& work);
    void cancel(const WorkPtr& work);
    // Main thread. Moves this holder's waiting works of a greater priority to `priority`,
    // behind the works already waiting at it, and starts them as works of that priority; works
    // that run or wait sooner are left alone.
    void raise(const void* holder, std::uint64_t priority);
    // Starts the waiting works that a cleared hold lets go, up to the limit.
    void resumeHeld();
    // Cancels every waiting and running work matching all the given criteria (null or absent
    // matches anything); holders and targets are compared by address.
    void cancelMatching(const void* holder, const void* target, std::optional<std::int64_t> flag);

    // The pause a start gets after `workCount` resolved works of one burst whose mean work time
    // is `averageWorkTime` seconds: at most a tenth of that mean, so a long burst yields the
    // processor to the interface while running at most about a tenth slower, and never over 1 s.
    static double throttlePause(std::uint64_t priority, std::uint64_t workCount,
                                double averageWorkTime);

    // On a worker running a work's body, before the body answers: queues `task` to run on the
    // main thread in the hop that delivers the work's completion, just ahead of it, and returns
    // true. Anywhere else, or once the body has answered, returns false and does nothing.
    // Something a body hands to the main thread costs no wake-up of its own that way.
    static bool beforeCompletion(std::function<void()> task);

  private:
    void addOnMain(const WorkPtr& work);
    void cancelOnMain(const WorkPtr& work);
    void cancelMatchingOnMain(const void* holder, const void* target,
                              std::optional<std::int64_t> flag);
    void finish(const WorkPtr& work, bool aborted);
    // The next work to start, and the priority it waited at.
    WorkPtr nextWork(std::uint64_t& priority);
    void runNext();
    void runBody(const WorkPtr& work, double startTime, double pause);
    void complete(const WorkPtr& work, WorkResult result, bool aborted, double startTime,
                  const std::shared_ptr<CompletionPrelude>& prelude);
    void completeOnMain(const WorkPtr& work, WorkResult result, bool aborted);
    bool targetIsBusy(const WorkPtr& work) const;
    double startBurstClock(std::uint64_t priority);

    // Counters written by whichever thread completes a work, read and reset on the main thread.
    mutable std::mutex _countersMutex;
    std::uint64_t _workCount = 0;
    double _workTimeCount = 0;
    double _lastWorkTimeStamp = 0;

    // Ordered by priority, then by adding; a grid queues a hundred thousand works at once, and
    // each card's teardown cancels its own works.
    WaitingWorks _waitingPool;
    std::vector<WorkPtr> _runningPool;
    const std::int64_t _limit;
    const std::string _label;
    std::shared_ptr<Runner> _runner;
};

}  // namespace gm::imaging
