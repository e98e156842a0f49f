// SPDX-License-Identifier: MIT
#pragma once

// Holds all three slots of the shared work queue with works that wait until released, so that
// a test can look at the works it queues while they wait.

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "imaging/promise_work.h"
#include "imaging/work_queue.h"
#include "platform/dispatch/dispatch.h"

namespace gm::imaging::testing {

class QueueBlocker {
  public:
    QueueBlocker() {
        for (int i = 0; i < 3; ++i) {
            WorkQueue::shared().add(PromiseWork::make(
                nullptr, _holder, 0, 0,
                [released = _released](const WorkResolve& resolve, const WorkReject&) {
                    while (!released->load())
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    resolve({});
                }));
        }
    }
    ~QueueBlocker() { release(); }

    // Lets the blockers end and waits until the queue is empty again.
    void release() {
        _released->store(true);
        platform::runMainUntil(
            [] {
                return WorkQueue::shared().runningPool().empty() &&
                       WorkQueue::shared().waitingPool().empty();
            },
            30);
    }

    // The waiting work whose target is `target`, or null.
    static WorkPtr waitingWorkOn(const void* target) {
        for (const auto& work : WorkQueue::shared().waitingPool()) {
            if (work->target().get() == target) return work;
        }
        return nullptr;
    }

  private:
    std::shared_ptr<int> _holder = std::make_shared<int>(0);
    std::shared_ptr<std::atomic<bool>> _released = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace gm::imaging::testing
