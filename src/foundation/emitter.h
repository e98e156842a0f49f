// SPDX-License-Identifier: MIT
#pragma once

// A small publish-and-subscribe bus: listeners register under an event name and an emit calls
// every live listener of the name once, newest first. A listener holds its holder weakly, never
// keeps it alive, and is pruned once the holder is gone. Main thread only; takes no locks.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/selector.h"

namespace gm::foundation {

class Emitter {
  public:
    using Closure = std::function<void(const Notification&)>;

    // One registration: a weakly held holder with either a selector or a closure.
    class Listener {
      public:
        // The holder's class is the selector's, so the member can only be sent to a T.
        template <class T>
        static std::shared_ptr<Listener> initWithSelector(std::weak_ptr<T> holder,
                                                          void (T::*method)(const Notification&)) {
            auto listener = std::make_shared<Listener>();
            listener->_holder = std::weak_ptr<void>(std::move(holder));
            listener->_selector = Selector(method);
            return listener;
        }
        static std::shared_ptr<Listener> initWithClosure(std::weak_ptr<void> holder,
                                                         Closure closure);
        // The holder while it lives, else null.
        std::shared_ptr<void> holder() const { return _holder.lock(); }
        void setHolder(std::weak_ptr<void> holder) { _holder = std::move(holder); }
        const std::optional<Selector>& selector() const { return _selector; }
        const Closure& closures() const { return _closures; }

      private:
        std::weak_ptr<void> _holder;
        std::optional<Selector> _selector;
        Closure _closures;
    };
    using ListenerList = std::vector<std::shared_ptr<Listener>>;
    using EmitterMap = std::map<std::string, ListenerList, std::less<>>;

    Emitter() = default;
    virtual ~Emitter() = default;
    Emitter(const Emitter&) = delete;
    Emitter& operator=(const Emitter&) = delete;

    const EmitterMap& emitterMap() const { return _emitterMap; }
    void setEmitterMap(EmitterMap map) { _emitterMap = std::move(map); }

    // Entries under the name, those whose holder is gone included.
    std::int64_t listenerCount(std::string_view name) const;
    template <class T>
    void on(std::string_view name, void (T::*method)(const Notification&),
            const std::shared_ptr<T>& holder) {
        add(name, Listener::initWithSelector(std::weak_ptr<T>(holder), method));
    }
    void onClosure(std::string_view name, Closure closure, std::weak_ptr<void> holder);
    void add(std::string_view name, std::shared_ptr<Listener> listener);
    // Without a holder, drops the name's whole list; with one, removes that holder's entries
    // (with that selector, when one is given).
    void off(std::string_view name, const std::shared_ptr<void>& holder = nullptr,
             const std::optional<Selector>& selector = std::nullopt);
    // Removes, under every name, the entries whose holder is gone and the holder's entries.
    void offHolder(const std::shared_ptr<void>& holder,
                   const std::optional<Selector>& selector = std::nullopt);
    void emit(std::string_view name, const std::optional<UserInfo>& payload = std::nullopt);

  private:
    void removeEntry(std::string_view name, const Listener* entry);
    EmitterMap _emitterMap;
};

}  // namespace gm::foundation
