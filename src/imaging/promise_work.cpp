// SPDX-License-Identifier: MIT
#include "imaging/promise_work.h"

namespace gm::imaging {

PromiseWork::PromiseWork(AnyObject target, const AnyObject& holder, std::int64_t flag,
                         std::uint64_t priority, Promise promise, WorkCallback callback,
                         WorkAborted aborted)
    : WorkBase(std::move(target), holder, flag, priority, std::move(callback), std::move(aborted)),
      _promise(std::move(promise)) {}

std::shared_ptr<PromiseWork> PromiseWork::make(AnyObject target, AnyObject holder,
                                               std::int64_t flag, std::uint64_t priority,
                                               Promise promise, WorkCallback callback,
                                               WorkAborted aborted) {
    if (!holder) holder = target;
    std::shared_ptr<PromiseWork> work(new PromiseWork(std::move(target), holder, flag, priority,
                                                      std::move(promise), std::move(callback),
                                                      std::move(aborted)));
    if (!holder) {
        // Holding itself weakly: alive exactly as long as somebody (the queue) holds the work.
        std::weak_ptr<void> self = work;
        work->setHolder(self, work.get());
    }
    return work;
}

PromiseWork::Promise PromiseWork::promise() const {
    std::lock_guard lock(_fieldsMutex);
    return _promise;
}

void PromiseWork::run(WorkResolve resolve, WorkReject reject) {
    // A copy keeps the closure alive for the call even if a cancellation cleans up meanwhile.
    const Promise body = promise();
    // Without a promise (cleaned up by a cancellation) the work still ends, so that it never
    // keeps a slot.
    if (body) {
        body(resolve, reject);
    } else {
        reject();
    }
}

void PromiseWork::cleanup() {
    Promise old;
    {
        std::lock_guard lock(_fieldsMutex);
        old = std::move(_promise);
        _promise = nullptr;
    }
}

}  // namespace gm::imaging
