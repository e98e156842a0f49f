// SPDX-License-Identifier: MIT
#include "imaging/work_queue.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/dispatch/dispatch.h"
#include "platform/dispatch/timers.h"

namespace gm::imaging {
namespace {

// Runs bodies on the platform's worker pool and pauses by sleeping the worker thread. A worker
// that ran a body stays a moment for the next one before it goes back to the pool: the main
// thread starts the next work as soon as it hears of a completion, and a worker woken afresh
// for every work, on a processor that had gone idle meanwhile, left a processor unused for
// much of a burst of short works such as a grid's size reads.
//
// At most `threads` bodies run at once; a body submitted while that many run waits for the
// first to end, and that worker takes it at once. On fewer processors than the queue's running
// works, one thread per running work only made the processors take turns between the workers
// and the main thread: every turn is a context switch, and a burst of short works paid for
// tens of thousands of them. A waiting body instead lets a worker that ends a body go on with
// the next while the main thread hears of the completion and starts another.
class PoolRunner final : public WorkQueue::Runner, public std::enable_shared_from_this<PoolRunner> {
  public:
    explicit PoolRunner(int threads) : _threads(static_cast<std::size_t>(std::max(1, threads))) {}

    void submit(std::function<void()> body) override {
        {
            std::lock_guard lock(_mutex);
            _bodies.push_back({Clock::now(), std::move(body), false});
            // Every waiting worker takes a body before it leaves, and every running one looks
            // for the next body when it ends.
            if (_bodies.size() <= _waiting || _workers >= _threads) return;
            ++_waiting;
            ++_workers;
        }
        platform::workerAsync([self = shared_from_this()] { self->drain(); });
    }
    // Ahead of every other waiting body, and on a worker of its own when none waits: the
    // picture a user opens over a busy grid waited up to tens of milliseconds for a worker
    // that was opening some card's picture.
    void submitUrgent(std::function<void()> body) override {
        {
            std::lock_guard lock(_mutex);
            const auto firstOther = std::find_if(_bodies.begin(), _bodies.end(),
                                                 [](const Body& b) { return !b.urgent; });
            const auto urgentWaiting = static_cast<std::size_t>(firstOther - _bodies.begin());
            _bodies.insert(firstOther, {Clock::now(), std::move(body), true});
            if (urgentWaiting < _waiting || _workers >= _threads + 1) return;
            ++_waiting;
            ++_workers;
        }
        platform::workerAsync([self = shared_from_this()] { self->drain(); });
    }
    // Sleeps until the pause has passed since the body was submitted, and spends its last
    // quarter millisecond yielding instead of asleep.
    // - From the submission: a body that waited for a worker has waited part of its pause or
    //   all of it already. Paused again from its start, it left its worker, and with one worker
    //   per processor a processor, idle for the whole pause.
    // - Yielding at the end: waking from a sleep costs well over 0.1 ms on a virtual machine,
    //   with the processor idle, and a long burst of short works pauses every start: a grid's
    //   size reads left about a fifth of two cores idle that way. Yielding still gives the
    //   processor to any thread ready for it, such as the main thread, which is what the pause
    //   is for.
    void pause(double seconds) override {
        const auto deadline = tBodySubmitted + std::chrono::duration_cast<Clock::duration>(
                                                   std::chrono::duration<double>(seconds));
        if (deadline - Clock::now() > kYieldingPause)
            std::this_thread::sleep_until(deadline - kYieldingPause);
        while (Clock::now() < deadline) std::this_thread::yield();
    }

  private:
    using Clock = std::chrono::steady_clock;
    struct Body {
        Clock::time_point submitted;
        std::function<void()> run;
        bool urgent = false;
    };
    // When the body this worker runs was submitted, for its pause.
    static thread_local inline Clock::time_point tBodySubmitted{};
    static constexpr auto kStay = std::chrono::microseconds(500);
    static constexpr auto kYieldingPause = std::chrono::microseconds(250);

    // Counted as waiting from its submission until it leaves, except while it runs a body.
    // Other than urgent bodies, at most `_threads` run at once.
    void drain() {
        std::unique_lock lock(_mutex);
        auto until = std::chrono::steady_clock::now() + kStay;
        for (;;) {
            if (!_bodies.empty() && (_bodies.front().urgent || _running < _threads)) {
                Body body = std::move(_bodies.front());
                _bodies.pop_front();
                --_waiting;
                ++_running;
                lock.unlock();
                tBodySubmitted = body.submitted;
                body.run();
                body.run = nullptr;
                lock.lock();
                --_running;
                ++_waiting;
                until = std::chrono::steady_clock::now() + kStay;
                continue;
            }
            // Leaves only with no body it may take waiting, under the lock that submit takes;
            // a body left waiting goes to a running worker as it ends.
            if (std::chrono::steady_clock::now() >= until) {
                --_waiting;
                --_workers;
                return;
            }
            lock.unlock();
            // Gives the processor to any thread ready on it, such as the main thread.
            std::this_thread::yield();
            lock.lock();
        }
    }

    const std::size_t _threads;
    std::mutex _mutex;
    std::deque<Body> _bodies;
    // Workers draining, those of them not running a body, and the bodies running.
    std::size_t _workers = 0;
    std::size_t _waiting = 0;
    std::size_t _running = 0;
};

// The uptime clock in seconds; a test's manual clock when one is installed.
double uptime() {
    return platform::TimerService::current().now();
}

}  // namespace

WorkQueue& WorkQueue::shared() {
    // Never released: works may complete during shutdown.
    static WorkQueue* queue = new WorkQueue("word_queue_shared", 3);
    return *queue;
}

std::shared_ptr<WorkQueue::Runner> WorkQueue::makePoolRunner(int threads) {
    return std::make_shared<PoolRunner>(threads);
}

int WorkQueue::poolThreads(std::int64_t limit, int processors) {
    // Two at least, so that one slow body, such as a picture on a slow disk, never holds back
    // every other work.
    const std::int64_t threads = std::min<std::int64_t>(limit, std::max(2, processors));
    return static_cast<int>(std::max<std::int64_t>(1, threads));
}

WorkQueue::WorkQueue(std::string label, std::int64_t limit, std::shared_ptr<Runner> runner)
    : _limit(limit),
      _label(std::move(label)),
      _runner(runner ? std::move(runner)
                     : makePoolRunner(poolThreads(limit, platform::usableProcessorCount()))) {}

double WorkQueue::averageWorkTime() const {
    std::lock_guard lock(_countersMutex);
    return _workCount > 0 ? _workTimeCount / static_cast<double>(_workCount) : 0;
}

std::uint64_t WorkQueue::workCount() const {
    std::lock_guard lock(_countersMutex);
    return _workCount;
}

double WorkQueue::lastWorkTimeStamp() const {
    std::lock_guard lock(_countersMutex);
    return _lastWorkTimeStamp;
}

bool WorkQueue::contains(const WorkPtr& work) const {
    return _waitingPool.contains(work) || isRunning(work);
}

bool WorkQueue::isRunning(const WorkPtr& work) const {
    return std::find(_runningPool.begin(), _runningPool.end(), work) != _runningPool.end();
}

void WorkQueue::add(const WorkPtr& work) {
    if (!work) return;
    platform::mainSync([&] { addOnMain(work); });
}

void WorkQueue::cancel(const WorkPtr& work) {
    if (!work) return;
    platform::mainSync([&] { cancelOnMain(work); });
}

void WorkQueue::cancelMatching(const void* holder, const void* target,
                               std::optional<std::int64_t> flag) {
    platform::mainSync([&] { cancelMatchingOnMain(holder, target, flag); });
}

void WorkQueue::raise(const void* holder, std::uint64_t priority) {
    if (holder == nullptr) return;
    for (const WorkPtr& work : _waitingPool.ofHolder(holder)) {
        if (_waitingPool.priorityOf(work) <= priority) continue;
        _waitingPool.erase(work);
        _waitingPool.insert(work, priority);
    }
}

void WorkQueue::addOnMain(const WorkPtr& work) {
    if (contains(work)) return;
    _waitingPool.insert(work);
    runNext();
}

void WorkQueue::finish(const WorkPtr& work, bool aborted) {
    // A running body that reads it stops early; see WorkProtocol::stopRequested.
    if (aborted) work->markCancelled();
    work->cleanup();
    if (aborted) {
        if (auto onAbort = work->aborted()) onAbort();
    }
    work->setTarget(nullptr);
    work->setAborted(nullptr);
    work->setCallback(nullptr);
}

bool WorkQueue::targetIsBusy(const WorkPtr& work) const {
    const auto target = work->target();
    if (!target) return false;
    return std::any_of(_runningPool.begin(), _runningPool.end(),
                       [&](const auto& running) { return running->target() == target; });
}

WorkPtr WorkQueue::nextWork(std::uint64_t& priority) {
    // Callbacks may add or cancel works meanwhile: after one, the walk reads on from the place
    // it had reached.
    auto at = _waitingPool.begin();
    while (at != _waitingPool.end()) {
        WorkPtr work = at->second.work;
        const WaitingWorks::Place place = at->first;
        if (!work->holderGone() && work->isHeld()) {
            // Looked at once while held: a covered grid holds a read for each of its cards,
            // and every add and completion starts a walk.
            at = _waitingPool.park(at);
            continue;
        }
        if (!work->holderGone() && targetIsBusy(work)) {
            ++at;
            continue;
        }
        _waitingPool.erase(at);
        if (work->holderGone()) {
            finish(work, true);
        } else {
            auto [ready, result] = work->check();
            if (!ready) {
                priority = place.first;
                return work;
            }
            if (auto callback = work->callback()) callback(std::move(result));
            finish(work, false);
        }
        // A callback that added a work may have filled the last free slot.
        if (static_cast<std::int64_t>(_runningPool.size()) >= _limit) return nullptr;
        at = _waitingPool.from(place);
    }
    return nullptr;
}

double WorkQueue::throttlePause(std::uint64_t priority, std::uint64_t workCount,
                                double averageWorkTime) {
    if (workCount <= 50 || !(averageWorkTime > 0)) return 0;
    const double factor = priority < 10 ? 0.0001 : 0.0005;
    // Growing with the count alone, the pauses made a burst's time grow with its square.
    return std::min({1.0, factor * static_cast<double>(workCount), averageWorkTime / 10});
}

double WorkQueue::startBurstClock(std::uint64_t priority) {
    const double start = uptime();
    std::lock_guard lock(_countersMutex);
    if (start - _lastWorkTimeStamp < 0.5) {
        return throttlePause(
            priority, _workCount,
            _workTimeCount / static_cast<double>(std::max<std::uint64_t>(1, _workCount)));
    }
    // A quiet gap of half a second ends the burst.
    _workCount = 0;
    _workTimeCount = 0;
    return 0;
}

void WorkQueue::resumeHeld() {
    platform::mainSync([this] {
        _waitingPool.unparkAll();
        // Each start takes one free slot; stop at the first step that starts nothing.
        for (;;) {
            const std::size_t running = _runningPool.size();
            runNext();
            if (_runningPool.size() == running) return;
        }
    });
}

void WorkQueue::runNext() {
    if (static_cast<std::int64_t>(_runningPool.size()) >= _limit) return;
    std::uint64_t priority = 0;
    WorkPtr work = nextWork(priority);
    if (!work) return;
    const double start = uptime();
    const double pause = startBurstClock(priority);
    _runningPool.push_back(work);
    auto body = [this, work, start, pause] { runBody(work, start, pause); };
    if (priority <= kUrgentPriority) {
        _runner->submitUrgent(std::move(body));
    } else {
        _runner->submit(std::move(body));
    }
}

// What a body hands to the main thread ahead of its own completion, in the completion's hop.
struct CompletionPrelude {
    std::mutex mutex;
    std::vector<platform::Task> tasks;
    // The completion has been reported: later tasks hop by themselves.
    bool reported = false;
};

namespace {

// The prelude of the body running on this thread, if any.
thread_local CompletionPrelude* tPrelude = nullptr;

}  // namespace

bool WorkQueue::beforeCompletion(platform::Task task) {
    CompletionPrelude* prelude = tPrelude;
    if (!prelude || platform::isMainThread()) return false;
    std::lock_guard lock(prelude->mutex);
    if (prelude->reported) return false;
    prelude->tasks.push_back(std::move(task));
    return true;
}

void WorkQueue::runBody(const WorkPtr& work, double startTime, double pause) {
    if (pause > 0) _runner->pause(pause);
    // Cancelled while it waited for a worker, or after its pause: its abort was told already.
    if (work->stopRequested()) {
        complete(work, {}, true, startTime, nullptr);
        return;
    }
    // A body must answer once; a second answer is ignored rather than finishing twice.
    auto answered = std::make_shared<std::atomic<bool>>(false);
    auto prelude = std::make_shared<CompletionPrelude>();
    CompletionPrelude* const outer = tPrelude;
    tPrelude = prelude.get();
    work->run(
        [this, work, answered, startTime, pause, prelude](WorkResult result) {
            if (answered->exchange(true)) return;
            // The pause is subtracted from the start, as the recorded duration is defined.
            complete(work, std::move(result), false, startTime - pause, prelude);
        },
        [this, work, answered, startTime, prelude] {
            if (answered->exchange(true)) return;
            complete(work, {}, true, startTime, prelude);
        });
    tPrelude = outer;
}

void WorkQueue::complete(const WorkPtr& work, WorkResult result, bool aborted, double startTime,
                         const std::shared_ptr<CompletionPrelude>& prelude) {
    {
        std::lock_guard lock(_countersMutex);
        _lastWorkTimeStamp = uptime();
        if (!aborted) {
            _workTimeCount += _lastWorkTimeStamp - startTime;
            _workCount += 1;
        }
    }
    std::vector<platform::Task> before;
    if (prelude) {
        std::lock_guard lock(prelude->mutex);
        before.swap(prelude->tasks);
        prelude->reported = true;
    }
    platform::mainAsync(
        [this, work, result = std::move(result), aborted, before = std::move(before)]() mutable {
            for (platform::Task& task : before) task();
            completeOnMain(work, std::move(result), aborted);
        });
}

void WorkQueue::completeOnMain(const WorkPtr& work, WorkResult result, bool aborted) {
    auto found = std::find(_runningPool.begin(), _runningPool.end(), work);
    if (found == _runningPool.end()) {
        // Cancelled while it ran: its abort was already told; only the cleanup runs again.
        finish(work, true);
    } else {
        _runningPool.erase(found);
        if (aborted || work->holderGone()) {
            if (auto onAbort = work->aborted()) onAbort();
        } else if (auto callback = work->callback()) {
            callback(std::move(result));
        }
        finish(work, false);
    }
    runNext();
}

// Works of holders that have gone are dropped as the next start reaches them, or by their
// holder's own cancelMatching; a cancel looks for its own work only.
void WorkQueue::cancelOnMain(const WorkPtr& work) {
    if (_waitingPool.erase(work)) {
        finish(work, true);
        return;
    }
    for (std::size_t i = 0; i < _runningPool.size();) {
        if (_runningPool[i] == work) {
            WorkPtr entry = _runningPool[i];
            _runningPool.erase(_runningPool.begin() + static_cast<std::ptrdiff_t>(i));
            finish(entry, true);
        } else {
            ++i;
        }
    }
}

namespace {

bool matches(const WorkPtr& work, const void* holder, const void* target,
             std::optional<std::int64_t> flag) {
    // A gone holder matches no given holder, even if its address was reused.
    if (holder != nullptr && (work->holderGone() || work->holderKey() != holder)) return false;
    if (target != nullptr && work->target().get() != target) return false;
    return !flag || *flag == work->flag();
}

}  // namespace

// A holder's works, and any of a gone holder that had its address, are found without walking the
// waiting works: every card of a grid cancels its own as it goes, and a grid holds a hundred
// thousand cards. Without a holder, every waiting work is looked at.
void WorkQueue::cancelMatchingOnMain(const void* holder, const void* target,
                                     std::optional<std::int64_t> flag) {
    if (holder != nullptr) {
        for (const WorkPtr& entry : _waitingPool.ofHolder(holder)) {
            // (an abort told before may have taken it out already)
            if (!(entry->holderGone() || matches(entry, holder, target, flag))) continue;
            if (_waitingPool.erase(entry)) finish(entry, true);
        }
    } else {
        _waitingPool.unparkAll();
        auto at = _waitingPool.begin();
        while (at != _waitingPool.end()) {
            WorkPtr entry = at->second.work;
            const WaitingWorks::Place place = at->first;
            if (!(entry->holderGone() || matches(entry, holder, target, flag))) {
                ++at;
                continue;
            }
            _waitingPool.erase(at);
            finish(entry, true);
            at = _waitingPool.from(place);
        }
    }
    std::size_t index = 0;
    while (index < _runningPool.size()) {
        WorkPtr entry = _runningPool[index];
        if (matches(entry, holder, target, flag)) {
            _runningPool.erase(_runningPool.begin() + static_cast<std::ptrdiff_t>(index));
            finish(entry, true);
            continue;
        }
        ++index;
    }
}

}  // namespace gm::imaging
