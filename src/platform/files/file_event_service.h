// SPDX-License-Identifier: MIT
#pragma once

// The process's one file-system event source: one inotify descriptor read by one background
// thread, watches on the folders that callers ask for (counted, so a folder asked for twice is
// watched until both let go), and subscriptions that receive the events of the folders at or
// below their roots. Events of one subscription are coalesced by path and delivered in batches
// on the subscriber's queue, one batch at a time, so a burst of changes yields few batches. A
// kernel queue overflow reaches every subscription as one event per root with the
// mustScanSubDirs and kernelDropped flags: everything below it may have changed. Any thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/dispatch/dispatch.h"
#include "platform/files/file_event.h"

namespace gm::platform {

class FileEventService {
  public:
    using SubscriptionId = std::uint64_t;
    using Sink = std::function<void(const std::vector<FileEvent>& batch)>;

    static FileEventService& shared();

    // Opens the descriptor and starts the reading thread once; false when inotify is not to be
    // had (then nothing is ever delivered).
    bool start();
    // Delivers the events below `roots` (canonical folder paths) to `sink` on `queue`, events
    // from now on only. 0 when the service could not start.
    SubscriptionId subscribe(std::vector<std::string> roots, DispatchQueue& queue, Sink sink);
    // After this returns no new batch starts for the subscription; unknown ids are ignored.
    void unsubscribe(SubscriptionId id);

    // Watches the folder at the canonical `path` (counted); false when it cannot be watched.
    bool addFolder(const std::string& path);
    // Gives up one count of a folder watch; the watch ends with its last count.
    void removeFolder(const std::string& path);
    bool isWatching(const std::string& path) const;
    std::size_t watchedFolderCount() const;

    // Lets the kernel queue fill while paused (used to show how an overflow is handled).
    void setReadingPaused(bool paused);

    FileEventService(const FileEventService&) = delete;
    FileEventService& operator=(const FileEventService&) = delete;

  private:
    FileEventService();
    ~FileEventService();
    struct State;
    std::unique_ptr<State> _state;
};

}  // namespace gm::platform
