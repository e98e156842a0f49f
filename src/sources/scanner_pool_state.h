// SPDX-License-Identifier: MIT
#pragma once

// The scanner pool's shared state, private to its source files: the registry and the watchers
// under one lock. Never call into a scanner or a watcher while holding the lock.

#include <memory>
#include <mutex>
#include <vector>

#include "platform/dispatch/dispatch.h"
#include "sources/scanner_pool.h"

namespace gm::sources::pool_detail {

struct PoolState {
    std::mutex mutex;
    std::vector<ScannerPool::ScannerWrap> scanners;
    std::vector<std::shared_ptr<FileWatcher>> watchers;
    bool cleanScheduled = false;
};

inline PoolState& state() {
    static PoolState* instance = new PoolState();
    return *instance;
}

// Runs `task` on the main thread and waits; once quitting has begun it runs on the calling
// thread instead, as nothing serves the main queue any more.
inline void onMain(const platform::Task& task) {
    if (!platform::mainSync(task)) task();
}

}  // namespace gm::sources::pool_detail
