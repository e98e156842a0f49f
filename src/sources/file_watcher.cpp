// SPDX-License-Identifier: MIT
#include "sources/file_watcher.h"

#include "platform/files/file_event_service.h"

namespace gm::sources {

using platform::FileEventService;

// Joins a fixed list of folders to the shared file event service and passes each batch on as the
// watcher's own event values. A factory builds a stopped watcher; start takes one tree watch per
// path and then a subscription, stop gives both back, and deliver handles the batches in between.
// The mutex covers the target, the callback and the ids, and is released before the service, the
// callback or the target is called, so a callback can use the accessors without a deadlock.
FileWatcher::FileWatcher(std::vector<std::string> paths, platform::DispatchQueue* queue)
    : _paths(std::move(paths)), _queue(queue) {}

FileWatcher::~FileWatcher() = default;

std::shared_ptr<FileWatcher> FileWatcher::initWithCallback(std::vector<std::string> paths,
                                                           Callback callback,
                                                           platform::DispatchQueue* queue) {
    // The constructor is private, so std::make_shared cannot reach it.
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
    // An expired weak pointer looks like one that was never set. The flag tells them apart, so
    // that deliver does not stop a watcher made with a callback alone.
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
    // Setting null clears the flag too: the watcher then runs on for its callback instead of
    // stopping at the next batch.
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
    std::vector<FileEventService::FolderWatchId> folders;
    for (const std::string& path : _paths) {
        const auto id = service.addTree(path);
        // With three paths and the second refused, one id is held; 1 < 3 below, so that one is
        // given back.
        if (id == 0) break;
        folders.push_back(id);
    }
    // A path that cannot be watched would be a silent hole: roll back and stay stopped.
    const auto rollBack = [&] {
        for (const auto id : folders) service.removeFolder(id);
    };
    if (folders.size() < _paths.size()) return rollBack();
    // The stream's sink holds the watcher, so a running watcher lives until it is stopped.
    auto self = shared_from_this();
    const auto id = service.subscribe(_paths, _queue ? *_queue : platform::DispatchQueue::main(),
                                      [self](const auto& batch) { self->deliver(batch); });
    if (id == 0) return rollBack();
    std::lock_guard lock(_mutex);
    _subscription = id;
    _folders = std::move(folders);
}

void FileWatcher::stop() {
    std::uint64_t id = 0;
    std::vector<FileEventService::FolderWatchId> folders;
    {
        std::lock_guard lock(_mutex);
        // Swapping under the lock leaves 0 and an empty list behind, so a second stop returns
        // early and gives nothing back twice.
        std::swap(id, _subscription);
        std::swap(folders, _folders);
    }
    if (id == 0) return;
    auto& service = FileEventService::shared();
    service.unsubscribe(id);
    for (const auto folder : folders) service.removeFolder(folder);
}

void FileWatcher::deliver(const std::vector<platform::FileEvent>& batch) {
    Callback callback;
    bool hasSelector = false;
    bool targetGone = false;
    {
        std::lock_guard lock(_mutex);
        // The copy is called outside the lock; a setCallback during the call takes effect from the
        // next batch.
        callback = _callback;
        // Any other selector leaves the target without events, though its end still stops the
        // watcher.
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
        // The receiver owns the target during the call, so it cannot be freed halfway through.
        receiver->sendAction(std::any(events));
    }
}

}  // namespace gm::sources
