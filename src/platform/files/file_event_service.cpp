// SPDX-License-Identifier: MIT
#include "platform/files/file_event_service.h"

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "platform/files/file_path.h"
#include "platform/files/inotify_source.h"
#include "platform/files/watch_trees.h"

namespace gm::platform {
namespace {

// After the first records of a burst, further records are gathered for this long (in ms, and
// at most kGatherLimitMs in all) before the batch is handed on, so that one batch carries them.
constexpr int kGatherMs = 15;
constexpr int kGatherLimitMs = 200;
// Folders a tree's walk reads in one hold of the lock, between reads of events.
constexpr std::size_t kWalkBudget = 64;

// One subscriber: its roots, its queue, and the events not yet delivered, coalesced by path.
struct Subscription {
    std::vector<std::string> roots;
    DispatchQueue* queue = nullptr;
    FileEventService::Sink sink;
    std::mutex mutex;
    std::vector<FileEvent> pending;
    std::unordered_map<std::string, std::size_t> pendingIndex;
    bool delivering = false;
    std::atomic<bool> active{true};

    bool covers(const std::string& path) const {
        for (const std::string& root : roots) {
            if (isPathInside(path, root)) return true;
        }
        return false;
    }
    // Adds the events of one read in one step, so that a delivery takes them together; a path
    // already waiting takes on the new flags, as the platform's streams merge the flags of one
    // item. True when a delivery must be started.
    bool push(std::vector<FileEvent> events) {
        std::lock_guard lock(mutex);
        for (FileEvent& event : events) {
            auto [it, fresh] = pendingIndex.try_emplace(event.path, pending.size());
            if (fresh) {
                pending.push_back(std::move(event));
            } else {
                pending[it->second].flags |= event.flags;
                pending[it->second].id = event.id;
            }
        }
        if (delivering || pending.empty()) return false;
        delivering = true;
        return true;
    }
    std::vector<FileEvent> take() {
        std::lock_guard lock(mutex);
        std::vector<FileEvent> batch;
        batch.swap(pending);
        pendingIndex.clear();
        if (batch.empty()) delivering = false;
        return batch;
    }
};

// Runs on the subscriber's queue: hands on batches until none waits, one at a time.
void deliver(const std::shared_ptr<Subscription>& sub) {
    for (;;) {
        std::vector<FileEvent> batch = sub->take();
        if (batch.empty()) return;
        if (sub->active.load()) sub->sink(batch);
    }
}

}  // namespace

struct FileEventService::State {
    mutable std::mutex mutex;
    InotifySource source;
    WatchTrees trees{source};
    std::map<SubscriptionId, std::shared_ptr<Subscription>> subscriptions;
    SubscriptionId nextSubscription = 1;
    FolderWatchId nextFolderWatch = 1;
    std::uint64_t nextEventId = 1;
    bool started = false;
    bool failed = false;
    std::atomic<bool> paused{false};
    // Set under the lock by stop(); the reading thread leaves at its next look.
    bool stopping = false;
    std::thread reader;
    std::function<void()> beforeDispatch;

    void run();
    bool isStopping() const;
    std::function<void()> dispatchHook() const;
    void gather(std::vector<char>& bytes);
    void dispatch(const std::vector<char>& bytes);
    bool walkSome();
    void grow(std::vector<RawFileEvent>& events);
};

void FileEventService::State::run() {
    std::vector<char> bytes;
    // stop() sets the flag before it wakes the thread, so a wake-up taken while gathering is
    // never lost: the next round sees the flag.
    while (!isStopping()) {
        const bool walking = walkSome();
        const bool readable = source.wait(walking ? 0 : -1, !paused.load());
        if (!readable || paused.load()) continue;
        bytes.clear();
        if (!source.readBytes(bytes)) continue;
        gather(bytes);
        if (const auto hook = dispatchHook()) hook();
        dispatch(bytes);
    }
}

bool FileEventService::State::isStopping() const {
    std::lock_guard lock(mutex);
    return stopping;
}

std::function<void()> FileEventService::State::dispatchHook() const {
    std::lock_guard lock(mutex);
    return beforeDispatch;
}

void FileEventService::State::gather(std::vector<char>& bytes) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kGatherLimitMs);
    while (std::chrono::steady_clock::now() < deadline) {
        if (!source.wait(kGatherMs, true) || paused.load()) return;
        source.readBytes(bytes);
    }
}

bool FileEventService::State::walkSome() {
    std::lock_guard lock(mutex);
    return trees.walkSome(kWalkBudget);
}

// Folders that appeared are added to the trees that cover them, with events for what they
// already hold; lost events send the trees walking again; roots that went away are looked for.
void FileEventService::State::grow(std::vector<RawFileEvent>& events) {
    namespace ff = file_event_flags;
    std::vector<RawFileEvent> made;
    for (const RawFileEvent& raw : events) {
        const std::uint32_t f = raw.event.flags;
        if (raw.overflow) {
            trees.walkAgain();
        } else if ((f & ff::itemIsDir) != 0) {
            if ((f & (ff::itemRemoved | ff::itemRenamed)) != 0) trees.forgetEnded(raw.event.path);
            if ((f & (ff::itemCreated | ff::itemRenamed)) != 0) {
                trees.grow(raw.event.path, nextEventId, made);
            }
        }
    }
    trees.findLostRoots(nextEventId, made);
    events.insert(events.end(), made.begin(), made.end());
}

void FileEventService::State::dispatch(const std::vector<char>& bytes) {
    std::vector<std::shared_ptr<Subscription>> toStart;
    {
        std::lock_guard lock(mutex);
        // Read before stop() was called, handed on after: its queues may be gone by then.
        if (stopping) return;
        std::vector<RawFileEvent> events = source.translate(bytes, nextEventId);
        grow(events);
        for (auto& [id, sub] : subscriptions) {
            std::vector<FileEvent> mine;
            for (const RawFileEvent& raw : events) {
                if (raw.overflow) {
                    for (const std::string& root : sub->roots) {
                        mine.push_back({raw.event.id, root, raw.event.flags});
                    }
                } else if (sub->covers(raw.event.path)) {
                    mine.push_back(raw.event);
                }
            }
            if (sub->push(std::move(mine))) toStart.push_back(sub);
        }
    }
    for (auto& sub : toStart) sub->queue->async([sub] { deliver(sub); });
}

FileEventService::FileEventService() : _state(std::make_unique<State>()) {}

FileEventService::~FileEventService() {
    stop();
}

FileEventService& FileEventService::shared() {
    // Never destroyed: stop() ends its reading thread as the program quits.
    static FileEventService* instance = new FileEventService();
    return *instance;
}

bool FileEventService::start() {
    std::lock_guard lock(_state->mutex);
    if (_state->stopping) return false;
    if (_state->started || _state->failed) return _state->started;
    if (!_state->source.open()) {
        _state->failed = true;
        return false;
    }
    _state->started = true;
    _state->reader = std::thread([state = _state.get()] { state->run(); });
    return true;
}

void FileEventService::stop() {
    {
        std::lock_guard lock(_state->mutex);
        if (_state->stopping) return;
        _state->stopping = true;
        if (_state->started) _state->source.wake();
    }
    // Handing a batch on only queues it, so the thread ends soon after the wake-up.
    if (_state->reader.joinable()) _state->reader.join();
}

void FileEventService::setBeforeDispatchHook(std::function<void()> hook) {
    std::lock_guard lock(_state->mutex);
    _state->beforeDispatch = std::move(hook);
}

FileEventService::SubscriptionId FileEventService::subscribe(std::vector<std::string> roots,
                                                             DispatchQueue& queue, Sink sink) {
    if (!start()) return 0;
    auto sub = std::make_shared<Subscription>();
    sub->roots = std::move(roots);
    sub->queue = &queue;
    sub->sink = std::move(sink);
    std::lock_guard lock(_state->mutex);
    const SubscriptionId id = _state->nextSubscription++;
    _state->subscriptions.emplace(id, std::move(sub));
    return id;
}

void FileEventService::unsubscribe(SubscriptionId id) {
    std::lock_guard lock(_state->mutex);
    auto found = _state->subscriptions.find(id);
    if (found == _state->subscriptions.end()) return;
    found->second->active.store(false);
    _state->subscriptions.erase(found);
}

FileEventService::FolderWatchId FileEventService::addFolder(const std::string& path) {
    if (!start()) return 0;
    std::lock_guard lock(_state->mutex);
    const FolderWatchId id = _state->nextFolderWatch++;
    return _state->source.add(path, id) == InotifySource::AddResult::added ? id : 0;
}

FileEventService::FolderWatchId FileEventService::addTree(const std::string& path) {
    const FolderWatchId id = addFolder(path);
    if (id == 0) return 0;
    std::lock_guard lock(_state->mutex);
    _state->trees.add(id, path);
    _state->source.wake();
    return id;
}

void FileEventService::removeFolder(FolderWatchId id) {
    std::lock_guard lock(_state->mutex);
    _state->trees.remove(id);
    _state->source.remove(id);
}

bool FileEventService::isWalkingTrees() const {
    std::lock_guard lock(_state->mutex);
    return _state->trees.walking();
}

void FileEventService::setWatchLimit(std::size_t limit) {
    std::lock_guard lock(_state->mutex);
    _state->source.setWatchLimit(limit);
}

bool FileEventService::isActive(FolderWatchId id) const {
    std::lock_guard lock(_state->mutex);
    return _state->source.isActive(id);
}

bool FileEventService::isWatching(const std::string& path) const {
    std::lock_guard lock(_state->mutex);
    return _state->source.isWatching(path);
}

std::size_t FileEventService::watchedFolderCount() const {
    std::lock_guard lock(_state->mutex);
    return _state->source.count();
}

void FileEventService::setReadingPaused(bool paused) {
    _state->paused.store(paused);
    std::lock_guard lock(_state->mutex);
    if (_state->started) _state->source.wake();
}

}  // namespace gm::platform
