// SPDX-License-Identifier: MIT
// Listener bookkeeping and delivery on the main thread, and listing in the background through
// the shared work queue.

#include "imaging/promise_work.h"
#include "imaging/work_queue.h"
#include "platform/dispatch/dispatch.h"
#include "sources/scanner.h"

namespace gm::sources {
namespace {

// Priority of a listing on the shared queue: ahead of opening pictures (4) and decoding (10+).
constexpr std::uint64_t kListingPriority = 3;

}  // namespace

void Scanner::addListener(const std::shared_ptr<ScannerListener>& listener) {
    for (auto it = _listeners.rbegin(); it != _listeners.rend(); ++it) {
        if (it->get() == listener) return;
    }
    _listeners.emplace_back(listener);
}

void Scanner::removeListener(const ScannerListener* listener) {
    std::erase_if(_listeners, [listener](const foundation::WeakWrap<ScannerListener>& entry) {
        const auto held = entry.get();
        return !held || held.get() == listener;
    });
}

void Scanner::notify(ScannerChangeType type, const std::any& info) {
    if (platform::isMainThread()) return notifyOnMain(type, info);
    // The hop holds the scanner weakly: a scanner freed before it runs tells nobody.
    platform::mainAsync([weak = weak_from_this(), type, info] {
        if (const auto self = weak.lock()) self->notifyOnMain(type, info);
    });
}

void Scanner::notifyOnMain(ScannerChangeType type, const std::any& info) {
    const ScannerPtr self = shared_from_this();
    // The count is read afresh at each step: a listener may change the list while it is told.
    for (std::size_t i = 0; i < _listeners.size();) {
        if (const auto listener = _listeners[i].get()) {
            listener->scannerChanged(self, type, info);
            ++i;
        } else {
            _listeners.erase(_listeners.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void Scanner::loadAsync(bool reload, std::function<void(const ScannerPtr&)> completion) {
    if (isLoaded() && !reload) return completion(shared_from_this());
    const ScannerPtr self = shared_from_this();
    auto promise = [weak = std::weak_ptr<Scanner>(self), reload](
                       const imaging::WorkResolve& resolve, const imaging::WorkReject&) {
        const ScannerPtr scanner = weak.lock();
        if (!scanner) return resolve({});
        if (reload) {
            scanner->reload();
        } else {
            scanner->load();
        }
        resolve(scanner);
    };
    auto finish = [self, completion](const auto&...) { completion(self); };
    imaging::WorkQueue::shared().add(imaging::PromiseWork::make(
        self, nullptr, 0, kListingPriority, std::move(promise),
        [finish](imaging::WorkResult) { finish(); }, [finish] { finish(); }));
}

void Scanner::loadIfNeeded(std::function<void(bool isEmpty)> completion) {
    if (isLoaded()) return completion(isEmpty());
    loadAsync(false, [completion = std::move(completion)](const ScannerPtr& scanner) {
        completion(scanner->isEmpty());
    });
}

}  // namespace gm::sources
