// SPDX-License-Identifier: MIT
// The display-sleep inhibit against a fake screen-saver service on a private session bus.

#include <gtest/gtest.h>

#include "platform/power/display_sleep_inhibitor.h"
#include "support/fake_screen_saver.h"

namespace gm::platform {
namespace {

// Both requests give the same reason yet must get different cookies, so that ending one leaves the
// other in force.
TEST(DisplaySleepInhibitor, HoldsACookieUntilReleased) {
    gm::testing::PrivateBus bus;
    ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
    gm::testing::FakeScreenSaver service(bus.address());
    ASSERT_TRUE(service.isServing());
    DisplaySleepInhibitor inhibitor(bus.address());
    const auto first = inhibitor.inhibit("Pinned window");
    const auto second = inhibitor.inhibit("Pinned window");
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, first);
    EXPECT_EQ(service.held(), (std::set<std::uint32_t>{first, second}));
    inhibitor.release(first);
    // Zero is the answer inhibit gives when it got no cookie, so releasing it must not reach the
    // service: the four calls counted below are two inhibits and two releases, and a fifth would
    // be this one.
    inhibitor.release(0);
    EXPECT_EQ(service.held(), (std::set<std::uint32_t>{second}));
    inhibitor.release(second);
    EXPECT_TRUE(service.held().empty());
    ASSERT_EQ(service.calls().size(), 4u);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(service.calls()[0].rfind("Inhibit ", 0), 0u);
    EXPECT_NE(service.calls()[0].find("Pinned window"), std::string::npos);
}

TEST(DisplaySleepInhibitor, NoServiceGivesNoCookie) {
    gm::testing::PrivateBus bus;
    ASSERT_FALSE(bus.address().empty());
    // The bus runs here but nobody serves the screen saver on it; the second inhibitor has no bus
    // at all.
    DisplaySleepInhibitor inhibitor(bus.address());
    EXPECT_EQ(inhibitor.inhibit("Pinned window"), 0u);
    DisplaySleepInhibitor nowhere(std::string("unix:path=/nonexistent/bus"));
    EXPECT_EQ(nowhere.inhibit("Pinned window"), 0u);
}

}  // namespace
}  // namespace gm::platform
