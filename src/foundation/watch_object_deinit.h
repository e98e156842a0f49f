// SPDX-License-Identifier: MIT
#pragma once

// Runs callbacks when a watched object is destroyed. An object can be watched when its class
// derives from DeinitWatchable, which carries the object's watcher: the watcher lives exactly as
// long as the object, so no registry keyed by addresses can outlive it or mistake a new object
// at the same address for the old one. Watch on the main thread; the callbacks run, in the
// order they were added, on the thread that destroys the object, after the derived class's
// destructor has run.

#include <functional>
#include <memory>
#include <vector>

namespace gm::foundation {

class DeinitWatchable;

class WatchObjectDeinit {
  public:
    using Callback = std::function<void()>;

    WatchObjectDeinit() = default;
    ~WatchObjectDeinit();
    WatchObjectDeinit(const WatchObjectDeinit&) = delete;
    WatchObjectDeinit& operator=(const WatchObjectDeinit&) = delete;

    const std::vector<Callback>& listeners() const { return _listeners; }
    void setListeners(std::vector<Callback> listeners) { _listeners = std::move(listeners); }

    // Arranges for `callback` to run when `object` is destroyed.
    static void watch(DeinitWatchable& object, Callback callback);

  private:
    std::vector<Callback> _listeners;
};

// The base of objects that can be watched. Copies and moves start without a watcher.
class DeinitWatchable {
  public:
    DeinitWatchable(const DeinitWatchable&) {}
    DeinitWatchable& operator=(const DeinitWatchable&) { return *this; }

  protected:
    DeinitWatchable() = default;
    ~DeinitWatchable() = default;

  private:
    friend class WatchObjectDeinit;
    std::unique_ptr<WatchObjectDeinit> _deinitWatcher;
};

}  // namespace gm::foundation
