// SPDX-License-Identifier: MIT
#pragma once

// Runs the build of a window load away from the main thread and brings its scanner back: the
// default queues a promise work of priority 0 on the shared work queue; tests put a runner in
// its place that they drive by hand. `run` is called on the main thread; `result` and `aborted`
// run there too.

#include <functional>
#include <memory>

#include "sources/scanner.h"

namespace gm::app {

class LoadRunner {
  public:
    using Build = std::function<sources::ScannerPtr()>;
    using Result = std::function<void(const sources::ScannerPtr&)>;
    using Aborted = std::function<void()>;

    virtual ~LoadRunner() = default;
    // `holder` is held weakly: the load is dropped (aborted) when it has gone.
    virtual void run(const std::shared_ptr<void>& holder, Build build, Result result,
                     Aborted aborted) = 0;

    static LoadRunner& current();
    // Null puts the default runner back.
    static void setCurrent(std::shared_ptr<LoadRunner> runner);
};

}  // namespace gm::app
