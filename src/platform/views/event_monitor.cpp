// SPDX-License-Identifier: MIT
#include "platform/views/event_monitor.h"

#include <QApplication>
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/views/root_wheel_watch.h"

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

// Hears the wheel over other programs' windows while a global monitor wants wheel events.
std::unique_ptr<RootWheelWatch>& rootWheelWatch() {
    static std::unique_ptr<RootWheelWatch> watch;
    return watch;
}

// Keys pressed while a menu is open (a context menu, a text menu, a pop-up button's list) are
// the menu's alone: it runs its own loop, as the desktop's menus do, so Esc closes the menu and
// nothing else.
bool menuHoldsKeys(const Event& event) {
    const bool key = event.type == EventType::keyDown || event.type == EventType::keyUp ||
                     event.type == EventType::flagsChanged;
    return key && QApplication::activePopupWidget() != nullptr;
}

void callGlobalMonitors(const Event& event) {
    // A handler may add or remove monitors: walk a snapshot.
    std::vector<EventMonitors::GlobalHandler> handlers;
    for (const auto& m : monitors()) {
        if (!m.local && matches(m.mask, event.type)) handlers.push_back(m.global);
    }
    for (const auto& handler : handlers) handler(event);
}

void updateRootWheelWatch() {
    const bool wanted = std::any_of(monitors().begin(), monitors().end(), [](const Monitor& m) {
        return !m.local && matches(m.mask, EventType::scrollWheel);
    });
    auto& watch = rootWheelWatch();
    if (wanted && !watch) watch = std::make_unique<RootWheelWatch>(callGlobalMonitors);
    if (!wanted) watch.reset();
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
    updateRootWheelWatch();
    return id;
}

void EventMonitors::remove(MonitorId id) {
    std::erase_if(monitors(), [id](const Monitor& m) { return m.id == id; });
    updateRootWheelWatch();
}

std::optional<Event> EventMonitors::filter(Event event) {
    if (menuHoldsKeys(event)) return event;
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
