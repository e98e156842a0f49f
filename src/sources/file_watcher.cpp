// SPDX-License-Identifier: MIT
#include "sources/file_watcher.h"

#include "platform/files/file_event_service.h"

namespace gm::sources {

using platform::FileEventService;

FileWatcher::FileWatcher(std::vector<std::string> paths, platform::DispatchQueue* queue)
    : _paths(std::move(paths)), _queue(queue) {}

FileWatcher::~FileWatcher() = default;

std::shared_ptr<FileWatcher> FileWatcher::initWithCallback(std::vector<std::string> paths,
                                                           Callback callback,
                                                           platform::DispatchQueue* queue) {
    std::shared_ptr<FileWatcher> watcher(new FileWatcher(std::move(paths), queue));
    watcher->_callback = std::move(callback);
    return watcher;
}

std::shared_ptr<FileWatcher> FileWatcher::init(std::vector<std::string> paths,
                                               const std::shared_ptr<Target>& target,
                                               std::string_view selector,
                                               platform::DispatchQueue* queue) {
    std::shared_ptr<FileWatcher> watcher(new FileWatcher(std::move(paths), queue));
    watcher->_target = target;
    watcher->_hadTarget = target != nullptr;
    watcher->_selector = selector;
    return watcher;
}

std::shared_ptr<FileWatcher::Target> FileWatcher::target() const {
    std::lock_guard lock(_mutex);
    return _target.lock();
}

void FileWatcher::setTarget(const std::shared_ptr<Target>& target) {
    std::lock_guard lock(_mutex);
    _target = target;
    _hadTarget = target != nullptr;
}

FileWatcher::Callback FileWatcher::callback() const {
    std::lock_guard lock(_mutex);
    return _callback;
}

void FileWatcher::setCallback(Callback callback) {
    std::lock_guard lock(_mutex);
    _callback = std::move(callback);
}

bool FileWatcher::isRunning() const {
    std::lock_guard lock(_mutex);
    return _subscription != 0;
}

void FileWatcher::start() {
    if (isRunning()) return;
    auto& service = FileEventService::shared();
    std::size_t watched = 0;
    while (watched < _paths.size() && service.addFolder(_paths[watched])) ++watched;
    if (watched < _paths.size()) {
        // A path that cannot be watched would be a silent hole: roll back and stay stopped.
        for (std::size_t i = 0; i < watched; ++i) service.removeFolder(_paths[i]);
        return;
    }
    // The stream's sink holds the watcher, so a running watcher lives until it is stopped.
    auto self = shared_from_this();
    const auto id = service.subscribe(_paths, _queue ? *_queue : platform::DispatchQueue::main(),
                                      [self](const auto& batch) { self->deliver(batch); });
    if (id == 0) {
        for (const std::string& path : _paths) service.removeFolder(path);
        return;
    }
    std::lock_guard lock(_mutex);
    _subscription = id;
}

void FileWatcher::stop() {
    std::uint64_t id = 0;
    {
        std::lock_guard lock(_mutex);
        std::swap(id, _subscription);
    }
    if (id == 0) return;
    auto& service = FileEventService::shared();
    service.unsubscribe(id);
    for (const std::string& path : _paths) service.removeFolder(path);
}

void FileWatcher::deliver(const std::vector<platform::FileEvent>& batch) {
    Callback callback;
    bool hasSelector = false;
    bool targetGone = false;
    {
        std::lock_guard lock(_mutex);
        callback = _callback;
        hasSelector = _selector == Target::selector();
        targetGone = _hadTarget && _target.expired();
    }
    // A watcher made for a target ends with it.
    if (targetGone) return stop();
    // Events are built only when somebody will receive them.
    if (!callback && !(hasSelector && target())) return;
    Events events;
    events.reserve(batch.size());
    for (const platform::FileEvent& e : batch) events.push_back({e.id, e.path, e.flags});
    if (callback) callback(events);
    // Read after the callback: a target freed meanwhile receives nothing.
    if (const auto receiver = hasSelector ? target() : nullptr) {
        receiver->sendAction(std::any(events));
    }
}

}  // namespace gm::sources
