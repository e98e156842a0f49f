// SPDX-License-Identifier: MIT
#include "widgets/event_monitors.h"

#include <gtest/gtest.h>

#include <memory>

namespace gm::widgets {
namespace {

using platform::EventMonitors;
using platform::EventType;
using platform::maskOf;
using platform::ScrollPhase;

// Checks the monitor wrappers by sending events through EventMonitors::filter and counting handler
// calls. For a local monitor the handler's return value decides what filter gives back: the event
// passes on, or an empty optional swallows it. The last test covers the helper questions about
// scroll phases and modifier keys on plain Event values.
Event moved() {
    Event e;
    e.type = EventType::mouseMoved;
    return e;
}

TEST(EventMonitorsTest, StartTwiceInstallsOneAndStopTwiceIsHarmless) {
    int seen = 0;
    LocalEventMonitor monitor(maskOf(EventType::mouseMoved), [&](const Event& e) {
        ++seen;
        return std::optional<Event>(e);
    });
    // start returns the monitor, so calls can be chained. A second installation would make the
    // count below 2.
    monitor.start().start();
    EventMonitors::filter(moved());
    EXPECT_EQ(seen, 1);
    monitor.stop();
    monitor.stop();
    EventMonitors::filter(moved());
    EXPECT_EQ(seen, 1);
    monitor.start();  // started again, it delivers again
    EventMonitors::filter(moved());
    EXPECT_EQ(seen, 2);
}

TEST(EventMonitorsTest, FreeingAStartedMonitorRemovesIt) {
    int seen = 0;
    // Held by a unique_ptr so that the test can choose when the monitor is destroyed.
    auto monitor = std::make_unique<LocalEventMonitor>(maskOf(EventType::mouseMoved),
                                                       [&](const Event&) -> std::optional<Event> {
                                                           ++seen;
                                                           return std::nullopt;
                                                       });
    monitor->start();
    EXPECT_FALSE(EventMonitors::filter(moved()));  // swallowed
    // Freed without a stop call. The next event then gets through filter, and the count stays at
    // 1.
    monitor.reset();
    EXPECT_TRUE(EventMonitors::filter(moved()));
    EXPECT_EQ(seen, 1);
}

// A global monitor hears other programs' input only: the program's own wheel never reaches it.
TEST(EventMonitorsTest, GlobalMonitorDoesNotSeeTheProgramsOwnEvents) {
    int seen = 0;
    GlobalEventMonitor monitor(maskOf(EventType::scrollWheel), [&](const Event&) { ++seen; });
    // Confirms that the monitor is running; otherwise a count of zero would prove nothing.
    EXPECT_TRUE(monitor.start().isStarted());
    Event wheel;
    wheel.type = EventType::scrollWheel;
    EventMonitors::filter(wheel);
    EXPECT_EQ(seen, 0);
}

TEST(EventMonitorsTest, EventQuestions) {
    Event wheel;
    EXPECT_FALSE(hasPhase(wheel));
    EXPECT_FALSE(hasMomentum(wheel));
    Event finger;
    finger.phase = ScrollPhase::changed;
    EXPECT_TRUE(hasPhase(finger));
    EXPECT_FALSE(hasMomentum(finger));
    Event momentum;
    momentum.momentumPhase = ScrollPhase::changed;
    // A momentum phase alone also counts as having a phase, while the reverse does not hold, as
    // the finger event shows.
    EXPECT_TRUE(hasPhase(momentum));
    EXPECT_TRUE(hasMomentum(momentum));

    using F = ModifierFlags;
    Event none;
    EXPECT_FALSE(containsAnyModifier(none, {F::shift, F::command, F::option, F::control}));
    Event shifted;
    // Carries an extra numeric pad flag. One listed modifier being down is enough for a match, and
    // flags outside the list do not disturb it.
    shifted.modifierFlags = F::shift | F::numericPad;
    EXPECT_TRUE(containsAnyModifier(shifted, {F::command, F::shift}));
    // An empty list matches nothing, even with modifiers down.
    EXPECT_FALSE(containsAnyModifier(shifted, {}));
    EXPECT_FALSE(containsAnyModifier(shifted, {F::option}));
}

}  // namespace
}  // namespace gm::widgets
