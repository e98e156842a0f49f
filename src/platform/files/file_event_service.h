// SPDX-License-Identifier: MIT
#pragma once

// The process's one file-system event source: one inotify descriptor read by one background
// thread, watches on the folders and folder trees that callers ask for (counted, so a folder asked
// for twice is watched until both let go), and subscriptions that receive the events of the folders
// at or below their roots. Events of one subscription are coalesced by path and delivered in
// batches on the subscriber's queue, one batch at a time, so a burst of changes yields few batches.
// A kernel queue overflow reaches every subscription as one event per root with the mustScanSubDirs
// and kernelDropped flags: everything below it may have changed. Any thread.
//
// The reading thread hands batches to queues that are static objects or owned elsewhere, so it
// must end before the program tears them down: stop() ends it, and the program and the test
// mains call it as they quit.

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
    using FolderWatchId = std::uint64_t;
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

    // Watches the folder at the canonical `path` for the caller: one registration, 0 when the
    // folder cannot be watched. A folder stays watched while any registration lasts.
    FolderWatchId addFolder(const std::string& path);
    // Watches the folder at `path` with every folder below it (links are never followed below
    // it), as far as the user's limit of watches allows: the folders below are found by a walk
    // on the reading thread, and folders that appear later are watched as they appear, with
    // events that report as made what they held before their watch. When the limit is reached
    // the folders below this root are given up (said once in the log) and only the folders
    // that others registered stay watched there. A root that is removed or moved away, or
    // whose path stops naming it because a folder above it moved (the folders above are watched
    // for their moves), is reported as renamed, keeps its registration and is watched again
    // when a folder is at its path again, reported as made with what it holds. 0 when the
    // folder itself cannot be watched.
    FolderWatchId addTree(const std::string& path);
    // Ends a registration of a folder or a tree; unknown and ended ones are ignored.
    void removeFolder(FolderWatchId id);
    // True while a tree's walk has folders left to read.
    bool isWalkingTrees() const;
    // Caps the folders watched at once below the system's limit (tests use a small cap to show
    // the fallback); 0 lifts it.
    void setWatchLimit(std::size_t limit);
    // False once the registration ended, also when the folder was removed or moved away.
    bool isActive(FolderWatchId id) const;
    bool isWatching(const std::string& path) const;
    std::size_t watchedFolderCount() const;

    // Lets the kernel queue fill while paused (used to show how an overflow is handled).
    void setReadingPaused(bool paused);

    // Ends the reading thread for good and returns once it has ended: no batch is handed to a
    // queue afterwards, not even one read before, and the service never starts again.
    void stop();
    // For tests: runs on the reading thread after it read a batch of records, before it hands
    // them on.
    void setBeforeDispatchHook(std::function<void()> hook);

    // A service of its own, for tests; the program uses shared(). Stopped as it goes.
    FileEventService();
    ~FileEventService();
    FileEventService(const FileEventService&) = delete;
    FileEventService& operator=(const FileEventService&) = delete;

  private:
    struct State;
    std::unique_ptr<State> _state;
};

}  // namespace gm::platform
