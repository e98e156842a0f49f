// SPDX-License-Identifier: MIT
#include "foundation/emitter.h"

#include <algorithm>

namespace gm::foundation {
namespace {

// The same holder object whatever pointer type it was registered or named with: identity is
// the object's ownership, as a base pointer need not share the object's address.
bool isHolder(const std::shared_ptr<void>& live, const std::shared_ptr<void>& holder) {
    return !live.owner_before(holder) && !holder.owner_before(live);
}

bool matches(const Emitter::Listener& entry, const std::shared_ptr<void>& holder,
             const std::optional<Selector>& selector) {
    const auto live = entry.holder();
    if (!live || !isHolder(live, holder)) return false;
    return !selector || (entry.selector() && *entry.selector() == *selector);
}

// Walks from the last entry to the first, as removal order is part of the contract.
template <class Predicate>
void removeFromBack(Emitter::ListenerList& list, Predicate remove) {
    for (std::size_t i = list.size(); i-- > 0;) {
        if (remove(*list[i])) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

}  // namespace

std::shared_ptr<Emitter::Listener> Emitter::Listener::initWithClosure(std::weak_ptr<void> holder,
                                                                      Closure closure) {
    auto listener = std::make_shared<Listener>();
    listener->_holder = std::move(holder);
    listener->_closures = std::move(closure);
    return listener;
}

std::int64_t Emitter::listenerCount(std::string_view name) const {
    const auto it = _emitterMap.find(name);
    return it == _emitterMap.end() ? 0 : static_cast<std::int64_t>(it->second.size());
}

void Emitter::onClosure(std::string_view name, Closure closure, std::weak_ptr<void> holder) {
    add(name, Listener::initWithClosure(std::move(holder), std::move(closure)));
}

void Emitter::add(std::string_view name, std::shared_ptr<Listener> listener) {
    auto it = _emitterMap.find(name);
    if (it == _emitterMap.end()) it = _emitterMap.emplace(std::string(name), ListenerList{}).first;
    it->second.push_back(std::move(listener));
}

void Emitter::off(std::string_view name, const std::shared_ptr<void>& holder,
                  const std::optional<Selector>& selector) {
    const auto it = _emitterMap.find(name);
    if (it == _emitterMap.end()) return;
    if (!holder) {
        _emitterMap.erase(it);
        return;
    }
    removeFromBack(it->second,
                   [&](const Listener& entry) { return matches(entry, holder, selector); });
}

void Emitter::offHolder(const std::shared_ptr<void>& holder,
                        const std::optional<Selector>& selector) {
    for (auto& [name, list] : _emitterMap) {
        removeFromBack(list, [&](const Listener& entry) {
            return !entry.holder() || matches(entry, holder, selector);
        });
    }
}

void Emitter::removeEntry(std::string_view name, const Listener* entry) {
    const auto it = _emitterMap.find(name);
    if (it == _emitterMap.end()) return;
    auto& list = it->second;
    const auto found = std::find_if(list.begin(), list.end(),
                                    [entry](const auto& item) { return item.get() == entry; });
    if (found != list.end()) list.erase(found);
}

// Walks a copy of the list, newest first: listeners that register or remove others during the
// emit change the map, not this walk. One notification is built, at the first live entry.
void Emitter::emit(std::string_view name, const std::optional<UserInfo>& payload) {
    const auto it = _emitterMap.find(name);
    if (it == _emitterMap.end()) return;
    const ListenerList copy = it->second;
    std::optional<Notification> notification;
    for (std::size_t i = copy.size(); i-- > 0;) {
        const Listener& entry = *copy[i];
        const std::shared_ptr<void> holder = entry.holder();
        if (!holder) {
            removeEntry(name, &entry);
            continue;
        }
        if (!notification) notification = Notification{std::string(name), holder, payload};
        if (entry.selector()) {
            entry.selector()->send(holder.get(), *notification);
        } else if (entry.closures()) {
            entry.closures()(*notification);
        }
    }
}

}  // namespace gm::foundation
