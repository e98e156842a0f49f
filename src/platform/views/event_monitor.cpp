// SPDX-License-Identifier: MIT
#include "platform/views/event_monitor.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace gm::platform {
namespace {

struct Monitor {
    MonitorId id;
    EventMask mask;
    std::shared_ptr<EventMonitors::LocalHandler> local;  // null for a global monitor
    EventMonitors::GlobalHandler global;
};

std::vector<Monitor>& monitors() {
    static std::vector<Monitor> all;
    return all;
}

MonitorId nextId() {
    static MonitorId last = 0;
    return ++last;
}

}  // namespace

void installApplicationMonitorFilter();

MonitorId EventMonitors::addLocal(EventMask mask, LocalHandler handler) {
    installApplicationMonitorFilter();
    const MonitorId id = nextId();
    monitors().push_back({id, mask, std::make_shared<LocalHandler>(std::move(handler)), {}});
    return id;
}

MonitorId EventMonitors::addGlobal(EventMask mask, GlobalHandler handler) {
    const MonitorId id = nextId();
    monitors().push_back({id, mask, nullptr, std::move(handler)});
    return id;
}

void EventMonitors::remove(MonitorId id) {
    std::erase_if(monitors(), [id](const Monitor& m) { return m.id == id; });
}

std::optional<Event> EventMonitors::filter(Event event) {
    // A handler may add or remove monitors: walk a snapshot of the local ones.
    std::vector<std::shared_ptr<LocalHandler>> handlers;
    for (const auto& m : monitors()) {
        if (m.local && matches(m.mask, event.type)) handlers.push_back(m.local);
    }
    for (const auto& handler : handlers) {
        auto result = (*handler)(event);
        if (!result) return std::nullopt;
        event = std::move(*result);
    }
    return event;
}

}  // namespace gm::platform
