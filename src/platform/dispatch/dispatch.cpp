// SPDX-License-Identifier: MIT
#include "platform/dispatch/dispatch.h"

#include <sched.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace gm::platform {
namespace {

std::atomic<bool> gQuitting{false};

// Synchronous hops wait under one lock, so that quitting wakes every waiting worker at once.
std::mutex gHopMutex;
std::condition_variable gHopChanged;
std::function<void()> gHopWaitHook;

// Where one hop is: queued, running on the main thread, finished, or given up by its worker
// when quit began (then the main thread never runs it: the task lives on the worker's stack).
enum class HopState { queued, running, finished, abandoned };

QThreadPool& pool() {
    // Works may block briefly on hops to the main thread, so the pool is wider than the cores.
    static QThreadPool* instance = [] {
        auto* p = new QThreadPool();
        p->setMaxThreadCount(std::max(8, QThread::idealThreadCount() * 2));
        p->setExpiryTimeout(30000);
        return p;
    }();
    return *instance;
}

// Hops to the main thread wait in one list, in the order they were made, and one posted event
// delivers all that wait when it runs: a burst of hops from the workers costs the main thread
// one event and one wake-up, and a worker posts only when no delivery is pending. Each delivery
// takes the hops made before it; later ones go to the next, so other events still get their turn.
struct MainMailbox {
    std::mutex mutex;
    std::deque<Task> tasks;
    bool posted = false;
    // The application the pending delivery is posted to.
    QPointer<QCoreApplication> app;
};

MainMailbox& mailbox() {
    // Never released: workers may hop during shutdown.
    static auto* box = new MainMailbox();
    return *box;
}

// The hops of the delivery under way, main thread only. A hop may run a nested event loop (a
// modal alert, a menu): the deliveries inside it go on with the hops left here, in order.
std::deque<Task>& deliveringHops() {
    static auto* hops = new std::deque<Task>();
    return *hops;
}

void deliverMailbox() {
    auto& delivering = deliveringHops();
    auto& box = mailbox();
    QCoreApplication* nextTo = nullptr;
    {
        std::lock_guard lock(box.mutex);
        for (Task& task : box.tasks) delivering.push_back(std::move(task));
        box.tasks.clear();
        box.posted = false;
        // With more than one hop to run, the next delivery is posted first, so that a nested
        // loop started by one of them runs the rest; hops made meanwhile join that delivery.
        if (delivering.size() > 1 && box.app) {
            box.posted = true;
            nextTo = box.app;
        }
    }
    if (nextTo && !QMetaObject::invokeMethod(nextTo, deliverMailbox, Qt::QueuedConnection)) {
        std::lock_guard lock(box.mutex);
        box.posted = false;
    }
    for (std::size_t left = delivering.size(); left > 0 && !delivering.empty(); --left) {
        Task task = std::move(delivering.front());
        delivering.pop_front();
        task();
    }
}

bool postToMain(Task task) {
    auto* app = QCoreApplication::instance();
    if (app == nullptr) return false;
    auto& box = mailbox();
    std::deque<Task> lost;
    {
        std::lock_guard lock(box.mutex);
        // A delivery posted to an application that has gone never runs, nor do its hops.
        if (box.posted && box.app != app) {
            lost.swap(box.tasks);
            box.posted = false;
        }
        box.tasks.push_back(std::move(task));
        if (box.posted) return true;
        box.posted = true;
        box.app = app;
    }
    lost.clear();
    if (QMetaObject::invokeMethod(app, deliverMailbox, Qt::QueuedConnection)) return true;
    {
        std::lock_guard lock(box.mutex);
        lost.swap(box.tasks);
        box.posted = false;
    }
    return false;
}

class MainQueue final : public DispatchQueue {
  public:
    void async(Task task) override { mainAsync(std::move(task)); }
};

class GlobalQueue final : public DispatchQueue {
  public:
    void async(Task task) override { workerAsync(std::move(task)); }
};

// Runs its tasks one after another on the pool; the drain holds the queue alive.
class SerialQueue final : public DispatchQueue, public std::enable_shared_from_this<SerialQueue> {
  public:
    void async(Task task) override {
        std::lock_guard lock(_mutex);
        _tasks.push_back(std::move(task));
        if (_draining) return;
        _draining = true;
        auto self = shared_from_this();
        workerAsync([self] { self->drain(); });
    }

  private:
    void drain() {
        for (;;) {
            Task next;
            {
                std::lock_guard lock(_mutex);
                if (_tasks.empty()) {
                    _draining = false;
                    return;
                }
                next = std::move(_tasks.front());
                _tasks.pop_front();
            }
            next();
        }
    }
    std::mutex _mutex;
    std::deque<Task> _tasks;
    bool _draining = false;
};

}  // namespace

DispatchQueue& DispatchQueue::main() {
    static MainQueue queue;
    return queue;
}

DispatchQueue& DispatchQueue::global() {
    static GlobalQueue queue;
    return queue;
}

std::shared_ptr<DispatchQueue> DispatchQueue::makeSerial(std::string) {
    return std::make_shared<SerialQueue>();
}

bool isMainThread() {
    auto* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

void mainAsync(Task task) {
    postToMain(std::move(task));
}

void mainAfter(double seconds, Task task) {
    // Not above 0, or not a number: no delay.
    const int ms = seconds > 0 ? static_cast<int>(std::min(seconds * 1000.0, 2.0e9)) : 0;
    mainAsync([ms, task = std::move(task)]() mutable {
        QTimer::singleShot(ms, QCoreApplication::instance(), std::move(task));
    });
}

bool mainSync(const Task& task) {
    if (isMainThread()) {
        task();
        return true;
    }
    auto* app = QCoreApplication::instance();
    if (app == nullptr || gQuitting.load()) return false;
    // Not Qt's blocking connection: a main thread that has left its event loop would hold the
    // worker (and whoever waits for the workers) for good.
    auto state = std::make_shared<HopState>(HopState::queued);
    const bool posted = postToMain([state, &task] {
        {
            std::lock_guard lock(gHopMutex);
            if (*state == HopState::abandoned) return;
            *state = HopState::running;
        }
        task();
        {
            std::lock_guard lock(gHopMutex);
            *state = HopState::finished;
        }
        gHopChanged.notify_all();
    });
    if (!posted) return false;
    std::unique_lock lock(gHopMutex);
    if (gHopWaitHook) gHopWaitHook();
    gHopChanged.wait(lock, [&] {
        return *state == HopState::finished || (*state == HopState::queued && gQuitting.load());
    });
    if (*state == HopState::finished) return true;
    *state = HopState::abandoned;
    return false;
}

void setHopWaitHook(std::function<void()> hook) {
    std::lock_guard lock(gHopMutex);
    gHopWaitHook = std::move(hook);
}

void workerAsync(Task task) {
    pool().start(std::move(task));
}

int workerThreadCount() {
    return pool().maxThreadCount();
}

int usableProcessorCount() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof(set), &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1, QThread::idealThreadCount());
}

void beginQuit() {
    {
        std::lock_guard lock(gHopMutex);
        gQuitting.store(true);
    }
    gHopChanged.notify_all();
}
bool isQuitting() {
    return gQuitting.load();
}

void drainMainQueue() {
    if (!isMainThread()) return;
    for (int round = 0; round < 8; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

bool runMainUntil(const std::function<bool()>& done, double timeoutSeconds) {
    QElapsedTimer elapsed;
    elapsed.start();
    // The loop sleeps between events; this timer wakes it to look at `done` again, which may
    // turn true on another thread without any event reaching this one.
    QTimer wake;
    wake.start(1);
    while (!done()) {
        if (elapsed.elapsed() > timeoutSeconds * 1000.0) return done();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void waitForWorkers() {
    pool().waitForDone();
}

bool workersIdle() {
    return pool().activeThreadCount() == 0;
}

}  // namespace gm::platform
