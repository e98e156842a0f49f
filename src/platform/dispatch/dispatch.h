// SPDX-License-Identifier: MIT
#pragma once

// Queues and hops between threads. The main queue is the application's event loop; background
// work runs on one dedicated worker pool. Every function here may be called from any thread.

#include <functional>
#include <memory>
#include <string>

namespace gm::platform {

using Task = std::function<void()>;

// A place where tasks run: the main queue, the worker pool, or a serial background queue.
class DispatchQueue {
  public:
    virtual ~DispatchQueue() = default;
    virtual void async(Task task) = 0;

    // The main thread's event loop. Tasks queued from any thread run there in order.
    static DispatchQueue& main();
    // The concurrent worker pool that stands in for the platform's global queue.
    static DispatchQueue& global();
    // A queue that runs its tasks one at a time, in order, on the worker pool.
    static std::shared_ptr<DispatchQueue> makeSerial(std::string label);
};

bool isMainThread();

// Queues a task on the main thread.
void mainAsync(Task task);
// Runs a task on the main thread after `seconds` (a real run-loop delay, not the test clock).
void mainAfter(double seconds, Task task);
// Runs the task on the main thread and waits for it: a direct call when already there, a
// blocking hop otherwise. After quit has begun the hop is dropped and false is returned, also
// by a hop that was waiting when quit began and had not started on the main thread.
bool mainSync(const Task& task);
// For tests: called on a worker, under the hops' lock, as its hop starts waiting.
void setHopWaitHook(std::function<void()> hook);

// Queues a task on the worker pool.
void workerAsync(Task task);
int workerThreadCount();
// The processors the calling thread may run on (its affinity, as `taskset` or a container's
// limits set it), at least 1; the machine's count only when the affinity cannot be read.
int usableProcessorCount();

// From now on synchronous hops to the main thread are dropped instead of waited on, and the
// workers waiting in one give up on it.
void beginQuit();
bool isQuitting();

// For tests and shutdown: runs queued main-thread tasks until none is left.
void drainMainQueue();
// For tests: runs the main queue until `done` is true or `timeoutSeconds` pass; gives `done()`.
bool runMainUntil(const std::function<bool()>& done, double timeoutSeconds);
// For tests and shutdown: waits until the worker pool has no running or queued task.
void waitForWorkers();
// For tests: whether the worker pool has no running or queued task at this moment.
bool workersIdle();

}  // namespace gm::platform
