// SPDX-License-Identifier: MIT
#pragma once

// The kernel's queue of inotify records, for the tests that let it overflow while reading is
// paused. Any thread.

#include <fstream>

namespace gm::testing {

// The queue's size when it is small enough to fill quickly; 0 otherwise (such tests skip).
inline long fillableInotifyQueue() {
    std::ifstream file("/proc/sys/fs/inotify/max_queued_events");
    long limit = 0;
    file >> limit;
    return limit > 0 && limit <= 65536 ? limit : 0;
}

// New files that overflow a queue of `limit` records: each queues a create and a
// close-after-write record.
inline long filesToOverflow(long limit) {
    return limit / 2 + 100;
}

}  // namespace gm::testing
