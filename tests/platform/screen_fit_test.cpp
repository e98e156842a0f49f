// SPDX-License-Identifier: MIT
// Frames from another set of screens fitted onto the screens attached now.

#include <gtest/gtest.h>

#include "platform/windows/screen_fit.h"

using namespace gm::platform;

namespace {

// A 1920 x 1080 main screen with a 40-point panel at its top, and a 1280 x 1024 screen on its
// right whose visible frame is all of it.
const std::vector<ScreenArea> kScreens{
    {{0, 0, 1920, 1080}, {0, 0, 1920, 1040}},
    {{1920, 0, 1280, 1024}, {1920, 0, 1280, 1024}},
};

TEST(ScreenFit, AStoredFrameIsPutWhollyOnTheScreenThatHoldsMostOfIt) {
    struct Case {
        const char* name;
        Rect stored;
        Rect fitted;
    };
    const Case cases[] = {
        {"on the main screen", {100, 100, 800, 600}, {100, 100, 800, 600}},
        {"on the second screen", {2000, 100, 800, 600}, {2000, 100, 800, 600}},
        {"off every screen", {5000, 5000, 800, 600}, {1120, 440, 800, 600}},
        {"below the main screen", {300, -900, 800, 600}, {300, 0, 800, 600}},
        {"mostly on the second screen", {1800, 500, 800, 600}, {1920, 424, 800, 600}},
        {"mostly on the main screen", {1500, 500, 800, 600}, {1120, 440, 800, 600}},
        {"far larger than any screen", {0, 0, 100000, 100000}, {0, 0, 1920, 1040}},
        {"larger, mostly on the second screen", {1900, -50, 3000, 3000}, {1920, 0, 1280, 1024}},
        {"endless", {0, 0, 1e300, 1e300}, {0, 0, 1920, 1040}},
        {"wider than the screen only", {-500, 200, 2500, 400}, {0, 200, 1920, 400}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fitOntoScreens(c.stored, kScreens), c.fitted) << c.name;
    }
}

TEST(ScreenFit, WithoutScreensTheFrameStays) {
    EXPECT_EQ(fitOntoScreens({5000, 5000, 800, 600}, {}), (Rect{5000, 5000, 800, 600}));
}

}  // namespace
