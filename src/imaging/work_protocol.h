// SPDX-License-Identifier: MIT
#pragma once

// A prioritised background work: a target it acts on, a weakly held holder on whose behalf it
// runs, a flag for cancelling works by kind, and its completion and abort callbacks.
// The queue calls check, cleanup and the callbacks on the main thread and run on a worker.

#include <any>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace gm::imaging {

// Any shared object; works compare targets and holders by address.
using AnyObject = std::shared_ptr<void>;
// An optional result of any type; an empty value stands for "no result".
using WorkResult = std::any;
using WorkCallback = std::function<void(WorkResult)>;
using WorkAborted = std::function<void()>;
using WorkResolve = std::function<void(WorkResult)>;
using WorkReject = std::function<void()>;

class WorkProtocol {
  public:
    virtual ~WorkProtocol() = default;

    virtual AnyObject target() const = 0;
    virtual void setTarget(AnyObject target) = 0;
    // The holder while it lives; null once it has gone. Main thread: the strong reference
    // this returns must not be the last one dropped on a worker.
    virtual AnyObject holder() const = 0;
    // True once the holder has gone; safe on any thread and never extends the holder's life.
    virtual bool holderGone() const = 0;
    // The holder's address as given at creation, for matching by identity.
    virtual const void* holderKey() const = 0;
    virtual std::int64_t flag() const = 0;
    virtual std::uint64_t priority() const = 0;
    virtual WorkCallback callback() const = 0;
    virtual void setCallback(WorkCallback callback) = 0;
    virtual WorkAborted aborted() const = 0;
    virtual void setAborted(WorkAborted aborted) = 0;

    // Main thread, before the work starts: (true, result) when the result is at hand.
    virtual std::pair<bool, WorkResult> check() = 0;
    // Worker thread: the body, which calls exactly one of resolve and reject, once.
    virtual void run(WorkResolve resolve, WorkReject reject) = 0;
    // Main thread, each time the work is finished (so possibly twice).
    virtual void cleanup() = 0;
    // Main thread: true while the work must not start; the queue passes it over like a work
    // whose target is busy, and keeps its place.
    virtual bool isHeld() const { return false; }

    // Set by the queue as it cancels the work, on the main thread; read on any thread.
    void markCancelled() { _cancelled.store(true, std::memory_order_relaxed); }
    bool isCancelled() const { return _cancelled.load(std::memory_order_relaxed); }
    // Whether a running body may give up: its work was cancelled or its holder has gone, so
    // nobody takes its result. A body that stops rejects; any thread.
    bool stopRequested() const { return isCancelled() || holderGone(); }

  private:
    std::atomic<bool> _cancelled{false};
};

using WorkPtr = std::shared_ptr<WorkProtocol>;

// A switch that an owner shares with the works it queues, to keep them waiting for a while
// (a grid covered by a picture holds its size reads). Main thread only; whoever clears it tells
// the queue with `WorkQueue::resumeHeld`.
using WorkHold = std::shared_ptr<const bool>;

// The stored fields every work shares, each read and written under the work's own lock so that
// a body reading them on its worker never races a cancellation clearing them on the main thread.
class WorkBase : public WorkProtocol {
  public:
    AnyObject target() const override;
    void setTarget(AnyObject target) override;
    AnyObject holder() const override;
    bool holderGone() const override;
    const void* holderKey() const override { return _holderKey; }
    std::int64_t flag() const override { return _flag; }
    std::uint64_t priority() const override { return _priority; }
    WorkCallback callback() const override;
    void setCallback(WorkCallback callback) override;
    WorkAborted aborted() const override;
    void setAborted(WorkAborted aborted) override;
    bool isHeld() const override { return _hold && *_hold; }
    // Main thread, before the work is added.
    void setHold(WorkHold hold) { _hold = std::move(hold); }

  protected:
    WorkBase(AnyObject target, const AnyObject& holder, std::int64_t flag, std::uint64_t priority,
             WorkCallback callback, WorkAborted aborted);
    // For works whose holder is decided after construction (a work that holds itself).
    void setHolder(const std::weak_ptr<void>& holder, const void* key);

    mutable std::mutex _fieldsMutex;

  private:
    AnyObject _target;
    std::weak_ptr<void> _holder;
    const void* _holderKey = nullptr;
    const std::int64_t _flag;
    const std::uint64_t _priority;
    WorkCallback _callback;
    WorkAborted _aborted;
    WorkHold _hold;
};

}  // namespace gm::imaging
