// SPDX-License-Identifier: MIT
#pragma once

// Run-loop timers and the frame clock that stands in for the display link. Timers fire on the
// main thread; schedule and cancel them there. Tests install a ManualClock to drive time by hand.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/dispatch/dispatch.h"

namespace gm::platform {

using TimerId = std::uint64_t;

class TimerService {
  public:
    TimerService();
    virtual ~TimerService() = default;

    // Tells services apart, even one made where a freed one lived: a caller that asked for a
    // frame can see that the service in force is no longer the one it asked.
    std::uint64_t serial() const { return _serial; }

    // Monotonic time in seconds.
    virtual double now() const = 0;
    // Calls `task` after `interval` seconds, and again every `interval` when `repeats`.
    virtual TimerId schedule(double interval, bool repeats, Task task) = 0;
    // Stops a timer; unknown or finished ids are ignored.
    virtual void cancel(TimerId id) = 0;
    virtual bool isScheduled(TimerId id) const = 0;
    // Calls `task` once at the next frame of the display (about 60 times a second).
    virtual void requestFrame(Task task) = 0;

    // The service in force: the real one unless a test installed another.
    static TimerService& current();
    // Installs a service (a test's ManualClock); nullptr restores the real one.
    static void install(TimerService* service);

  protected:
    // Timer ids are unique across every service of the process, so a stale id given to
    // another service cancels nothing, except that a manual clock passes the ids it does not
    // know to the real timers (see ManualClock::cancel).
    static TimerId nextTimerId();

  private:
    std::uint64_t _serial;
};

// A clock that moves only when told to; timers and frames fire during advance() and
// fireFrame(), in due order, on the calling thread. Cancelling a real timer through it stops
// that timer: its owner may go while a test's clock is in force.
class ManualClock final : public TimerService {
  public:
    double now() const override { return _now; }
    TimerId schedule(double interval, bool repeats, Task task) override;
    void cancel(TimerId id) override;
    bool isScheduled(TimerId id) const override;
    void requestFrame(Task task) override;

    // Moves time forward, firing every timer that falls due on the way.
    void advance(double seconds);
    // Runs the frame callbacks requested so far; returns how many ran.
    int fireFrame();
    std::size_t pendingTimers() const { return _timers.size(); }
    std::size_t pendingFrames() const { return _frames.size(); }

  private:
    struct Entry {
        double due;
        double interval;
        bool repeats;
        std::shared_ptr<Task> task;
    };
    double _now = 0;
    std::map<TimerId, Entry> _timers;
    std::vector<Task> _frames;
};

// Installs a ManualClock for the lifetime of the guard (tests).
class ManualClockScope {
  public:
    ManualClockScope() { TimerService::install(&clock); }
    ~ManualClockScope() { TimerService::install(nullptr); }
    ManualClockScope(const ManualClockScope&) = delete;
    ManualClockScope& operator=(const ManualClockScope&) = delete;
    ManualClock clock;
};

}  // namespace gm::platform
