// SPDX-License-Identifier: MIT
#include "foundation/watch_object_deinit.h"

namespace gm::foundation {

WatchObjectDeinit::~WatchObjectDeinit() {
    for (const Callback& callback : _listeners) {
        if (callback) callback();
    }
}

void WatchObjectDeinit::watch(DeinitWatchable& object, Callback callback) {
    // The first watch of an object makes its watcher; later ones append to it, so the same
    // callback watched twice runs twice.
    if (!object._deinitWatcher) object._deinitWatcher = std::make_unique<WatchObjectDeinit>();
    object._deinitWatcher->_listeners.push_back(std::move(callback));
}

}  // namespace gm::foundation
