// SPDX-License-Identifier: MIT
#include "widgets/event_monitors.h"

namespace gm::widgets {

using platform::EventMonitors;
using platform::ScrollPhase;

// Ties the registration of a platform event monitor to the life of an object. Construction only
// stores the mask and the callback; start registers them, and stop or the destructor removes them.
// An id of 0 means not registered, so start and stop can both be repeated without effect.
GlobalEventMonitor::GlobalEventMonitor(EventMask mask, Handler handler)
    : _mask(mask), _handler(std::move(handler)) {}

GlobalEventMonitor::~GlobalEventMonitor() {
    stop();
}

GlobalEventMonitor& GlobalEventMonitor::start() {
    // A second registration would overwrite the first id, and that monitor could no longer be
    // removed.
    if (_monitor == 0) _monitor = EventMonitors::addGlobal(_mask, _handler);
    return *this;
}

void GlobalEventMonitor::stop() {
    if (_monitor == 0) return;
    EventMonitors::remove(_monitor);
    _monitor = 0;
}

LocalEventMonitor::LocalEventMonitor(EventMask mask, Callback callback)
    : _mask(mask), _callback(std::move(callback)) {}

LocalEventMonitor::~LocalEventMonitor() {
    stop();
}

LocalEventMonitor& LocalEventMonitor::start() {
    if (_monitor == 0) _monitor = EventMonitors::addLocal(_mask, _callback);
    return *this;
}

void LocalEventMonitor::stop() {
    if (_monitor == 0) return;
    EventMonitors::remove(_monitor);
    // Clearing the id lets start install the monitor again and keeps the destructor from removing
    // it twice.
    _monitor = 0;
}

bool hasPhase(const Event& event) {
    return event.phase != ScrollPhase::none || event.momentumPhase != ScrollPhase::none;
}

bool hasMomentum(const Event& event) {
    return event.momentumPhase != ScrollPhase::none;
}

bool containsAnyModifier(const Event& event, std::initializer_list<ModifierFlags> flags) {
    for (ModifierFlags flag : flags) {
        if (platform::has(event.modifierFlags, flag)) return true;
    }
    return false;
}

}  // namespace gm::widgets
