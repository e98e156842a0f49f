// SPDX-License-Identifier: MIT
#pragma once

// Watches a fixed list of folders, each with every folder below it (see the event service's
// trees for the limit of watches and its fallback, and for a folder that is made again), and
// hands each batch of events to a callback, to an action on a weakly held target, or to both,
// on the watcher's queue (the main queue when none is given). Start and stop it on one thread
// (the scanner pool does so on the main thread); a running watcher stays alive until stopped.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/action_wrap.h"

#include "platform/dispatch/dispatch.h"
#include "platform/files/file_event.h"
#include "sources/file_watcher_event.h"

namespace gm::sources {

class FileWatcher : public std::enable_shared_from_this<FileWatcher> {
  public:
    using Events = std::vector<FileWatcherEvent>;
    using Callback = std::function<void(const Events& events)>;
    using Target = foundation::ActionWrap;

    // A stopped watcher with a callback and no target.
    static std::shared_ptr<FileWatcher> initWithCallback(std::vector<std::string> paths,
                                                         Callback callback,
                                                         platform::DispatchQueue* queue);
    // A stopped watcher with a target (held weakly) whose action `selector` receives the event
    // list as its one argument. A watcher whose target has gone stops itself at its next
    // delivery; the pool's target lives for the whole process.
    static std::shared_ptr<FileWatcher> init(std::vector<std::string> paths,
                                             const std::shared_ptr<Target>& target,
                                             std::string_view selector,
                                             platform::DispatchQueue* queue);
    ~FileWatcher();
    FileWatcher(const FileWatcher&) = delete;
    FileWatcher& operator=(const FileWatcher&) = delete;

    const std::vector<std::string>& paths() const { return _paths; }
    platform::DispatchQueue* queue() const { return _queue; }
    std::shared_ptr<Target> target() const;
    void setTarget(const std::shared_ptr<Target>& target);
    Callback callback() const;
    void setCallback(Callback callback);

    // True exactly while events are being delivered: a start that failed leaves it false.
    bool isRunning() const;
    // Watches the paths from now on; nothing when running. Fails (stays stopped) when the
    // system's file events cannot be had or a path cannot be watched.
    void start();
    void stop();

  private:
    FileWatcher(std::vector<std::string> paths, platform::DispatchQueue* queue);
    void deliver(const std::vector<platform::FileEvent>& batch);

    const std::vector<std::string> _paths;
    platform::DispatchQueue* const _queue;
    mutable std::mutex _mutex;
    std::weak_ptr<Target> _target;
    bool _hadTarget = false;
    std::string _selector;
    Callback _callback;
    std::uint64_t _subscription = 0;      // the running stream; 0 when stopped
    std::vector<std::uint64_t> _folders;  // the watches of the paths while running
};

}  // namespace gm::sources
