// SPDX-License-Identifier: MIT
#pragma once

// Watchers of input events. A local monitor sees the program's own events before any view does
// and may change or swallow them, except the keys pressed while a menu is open, which are the
// menu's alone. A global monitor sees events sent to other programs, only while
// this program is active: the wheel turned over other windows, where the session lets it be
// heard (X11; not Wayland), located in the active window's content; no other event type is ever
// heard. Main thread only.

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/views/event.h"

namespace gm::platform {

// A set of event types, one bit per EventType.
enum class EventMask : std::uint32_t { none = 0, any = 0xffffffffu };

constexpr EventMask maskOf(EventType type) {
    return static_cast<EventMask>(1u << static_cast<unsigned>(type));
}
constexpr EventMask operator|(EventMask a, EventMask b) {
    return static_cast<EventMask>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr bool matches(EventMask mask, EventType type) {
    return (static_cast<std::uint32_t>(mask) & static_cast<std::uint32_t>(maskOf(type))) != 0;
}

using MonitorId = std::uint64_t;  // 0: none

class EventMonitors {
  public:
    // Returns the event to deliver (the same, or another), or nothing to swallow it.
    using LocalHandler = std::function<std::optional<Event>(const Event&)>;
    using GlobalHandler = std::function<void(const Event&)>;

    static MonitorId addLocal(EventMask mask, LocalHandler handler);
    static MonitorId addGlobal(EventMask mask, GlobalHandler handler);
    // Unknown ids are ignored.
    static void remove(MonitorId id);

    // Passes the event through the local monitors in the order they were added.
    static std::optional<Event> filter(Event event);
};

}  // namespace gm::platform
