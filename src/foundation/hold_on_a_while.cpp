// SPDX-License-Identifier: MIT
#include "foundation/hold_on_a_while.h"

#include <mutex>
#include <vector>

#include "platform/dispatch/dispatch.h"

namespace gm::foundation {
namespace {

struct HeldList {
    std::mutex mutex;
    std::vector<std::shared_ptr<void>> objects;
};

HeldList& held() {
    static HeldList* const list = new HeldList();
    return *list;
}

// Takes the list under the lock and releases it outside, so that a destructor that holds
// another object starts the next batch instead of deadlocking.
void releaseAll() {
    std::vector<std::shared_ptr<void>> batch;
    {
        std::lock_guard lock(held().mutex);
        batch.swap(held().objects);
    }
    batch.clear();
}

}  // namespace

// Exactly one release task is pending whenever the list holds objects: the hold that makes the
// list non-empty queues it, under the same lock as the append.
void HoldOnAWhile::hold(std::shared_ptr<void> object) {
    std::lock_guard lock(held().mutex);
    held().objects.push_back(std::move(object));
    if (held().objects.size() == 1) platform::mainAsync(releaseAll);
}

std::size_t HoldOnAWhile::heldCount() {
    std::lock_guard lock(held().mutex);
    return held().objects.size();
}

}  // namespace gm::foundation
