// SPDX-License-Identifier: MIT
#pragma once

// Owners of the platform's event monitors, and small questions asked of events. A local
// monitor sees the program's own input before any view and may replace or swallow it. A
// global monitor would see input sent to other programs: nothing may read that, so it is kept
// and started like the local one but never called. Main thread only.

#include <functional>
#include <initializer_list>
#include <optional>

#include "platform/views/event.h"
#include "platform/views/event_monitor.h"

namespace gm::widgets {

using platform::Event;
using platform::EventMask;
using platform::ModifierFlags;

class GlobalEventMonitor {
  public:
    using Handler = std::function<void(const Event&)>;
    GlobalEventMonitor(EventMask mask, Handler handler);
    ~GlobalEventMonitor();
    GlobalEventMonitor(const GlobalEventMonitor&) = delete;
    GlobalEventMonitor& operator=(const GlobalEventMonitor&) = delete;

    // Installs the monitor unless it is installed; returns this monitor for chaining.
    GlobalEventMonitor& start();
    void stop();
    bool isStarted() const { return _monitor != 0; }

  private:
    platform::MonitorId _monitor = 0;
    EventMask _mask;
    Handler _handler;
};

class LocalEventMonitor {
  public:
    // Returns the event to deliver in its place, or nothing to swallow it.
    using Callback = std::function<std::optional<Event>(const Event&)>;
    LocalEventMonitor(EventMask mask, Callback callback);
    ~LocalEventMonitor();
    LocalEventMonitor(const LocalEventMonitor&) = delete;
    LocalEventMonitor& operator=(const LocalEventMonitor&) = delete;

    LocalEventMonitor& start();
    void stop();
    bool isStarted() const { return _monitor != 0; }

  private:
    EventMask _mask;
    Callback _callback;
    platform::MonitorId _monitor = 0;
};

// The event comes from a device that reports gesture phases (a trackpad), momentum included.
bool hasPhase(const Event& event);
// An inertial event after the fingers left.
bool hasMomentum(const Event& event);
// At least one of the flags is held; false for no flags.
bool containsAnyModifier(const Event& event, std::initializer_list<ModifierFlags> flags);

}  // namespace gm::widgets
