// SPDX-License-Identifier: MIT
#pragma once

// A work that runs a caller's closure as its body; how other modules queue loads on the work
// queue. Made on any thread; the queue drives it as any work.

#include <cstdint>
#include <functional>
#include <memory>

#include "imaging/work_protocol.h"

namespace gm::imaging {

class PromiseWork final : public WorkBase, public std::enable_shared_from_this<PromiseWork> {
  public:
    // The closure runs on the worker and calls resolve or reject before it returns.
    using Promise = std::function<void(const WorkResolve& resolve, const WorkReject& reject)>;

    // The holder defaults to the target, and without a target to the work itself, so such a
    // work never counts as orphaned while the queue holds it.
    static std::shared_ptr<PromiseWork> make(AnyObject target, AnyObject holder, std::int64_t flag,
                                             std::uint64_t priority, Promise promise,
                                             WorkCallback callback = nullptr,
                                             WorkAborted aborted = nullptr);

    std::pair<bool, WorkResult> check() override { return {false, {}}; }
    void run(WorkResolve resolve, WorkReject reject) override;
    void cleanup() override;

    Promise promise() const;

  private:
    PromiseWork(AnyObject target, const AnyObject& holder, std::int64_t flag,
                std::uint64_t priority, Promise promise, WorkCallback callback,
                WorkAborted aborted);

    Promise _promise;
};

}  // namespace gm::imaging
