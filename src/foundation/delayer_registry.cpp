// SPDX-License-Identifier: MIT
// The static entry points of Delayer: lookups in the registry by key, restarts and the cleaner.

#include <algorithm>

#include "foundation/delayer.h"

namespace gm::foundation {
namespace {

// Seconds the cleaner waits after the last registry request before it prunes.
constexpr double kPruneDelay = 0.5;

}  // namespace

// Identity of the handle object, whatever pointer type it was given as; a freed handle's
// delayer matches nothing.
bool Delayer::isHandle(const Handle& handle) const {
    // A null handle is refused before the ownership test, because empty pointers compare as
    // equivalent to one another. So no lookup finds a delayer made without a handle.
    if (!handle || _handle.expired()) return false;
    return !_handle.owner_before(handle) && !handle.owner_before(_handle);
}

std::shared_ptr<Delayer> Delayer::findTag(const Handle& handle, std::int64_t tag) {
    for (const auto& delayer : registry()) {
        if (delayer->isHandle(handle) && delayer->_tag == tag) return delayer;
    }
    return nullptr;
}

std::shared_ptr<Delayer> Delayer::findSelector(const Handle& handle, const Selector& selector) {
    for (const auto& delayer : registry()) {
        if (delayer->isHandle(handle) && delayer->_selector == selector) return delayer;
    }
    return nullptr;
}

// The delayer must be in entries(), since erasing end() is undefined. Both cancel methods pass one
// that a lookup has just returned, held in a local pointer that outlives the erase.
void Delayer::remove(const std::shared_ptr<Delayer>& delayer) {
    auto& all = entries();
    all.erase(std::find(all.begin(), all.end(), delayer));
}

void Delayer::timeout(const Handle& handle, std::int64_t tag, Block block, double interval,
                      std::optional<bool> repeats) {
    // A handle and tag name one delayer: asking again replaces its block and restarts it, so
    // repeated calls don't pile up entries.
    if (auto found = findTag(handle, tag)) {
        found->setBlock(std::move(block), repeats);
        found->start(interval);
    } else {
        entries().push_back(make(handle, tag, std::move(block), interval, repeats.value_or(false)));
    }
    // The prune is set to come after the delay just asked for: an interval of 2 starts the cleaner
    // with 2.5.
    cleaner().start(interval + kPruneDelay);
}

void Delayer::timeoutSelector(BoundSelector bound, double interval, std::optional<bool> repeats) {
    if (auto found = findSelector(bound.handle, bound.selector)) {
        // Without a value the existing delayer keeps its repeat setting; a new one defaults to a
        // single run.
        if (repeats) found->_repeats = *repeats;
        found->start(interval);
    } else {
        entries().push_back(make(std::move(bound), interval, repeats.value_or(false)));
    }
    cleaner().start(interval + kPruneDelay);
}

void Delayer::frame(BoundSelector bound, std::optional<bool> repeats) {
    if (auto found = findSelector(bound.handle, bound.selector)) {
        if (repeats) found->_repeats = *repeats;
        found->startFrame();
    } else {
        entries().push_back(make(std::move(bound), std::nullopt, repeats.value_or(false)));
        // No interval was given to make, so the entry just appended is started here.
        entries().back()->startFrame();
    }
    cleaner().start(kPruneDelay);
}

void Delayer::frameBlock(Block block, bool repeats) {
    // With a null handle there is no key to look up, so each call adds an entry, and neither
    // cancel method can reach it.
    entries().push_back(make(nullptr, 0, std::move(block), std::nullopt, repeats));
    entries().back()->startFrame();
    cleaner().start(kPruneDelay);
}

void Delayer::cancel(const Handle& handle, std::int64_t tag) {
    if (auto found = findTag(handle, tag)) {
        found->stop();
        remove(found);
    }
}

void Delayer::cancelSelector(const Handle& handle, const Selector& selector) {
    if (auto found = findSelector(handle, selector)) {
        found->stop();
        remove(found);
    }
}

void Delayer::prune() {
    auto& all = entries();
    std::vector<std::shared_ptr<Delayer>> running;
    for (const auto& delayer : all) {
        if (delayer->isRunning()) running.push_back(delayer);
    }
    // The list is replaced only when something stopped: with 1 of 3 running, 1 < 3 and the two
    // others are dropped.
    if (running.size() < all.size()) all = std::move(running);
}

}  // namespace gm::foundation
