// SPDX-License-Identifier: MIT
// Window and screen frames between the program's y-up convention and Qt's y-down geometry.

#include <gtest/gtest.h>

#include "platform/windows/screen_coordinates.h"

using namespace gm::platform;

namespace {

struct FrameCase {
    const char* name;
    Rect mainScreen;  // Qt coordinates
    Rect qt;
    Rect yUp;
};

// A yUp origin is measured from the main screen's bottom-left corner: x = qt.x - main.x, y =
// main.y + main.height - (qt.y + qt.height). For the screen on the left, x = 0 - 1280 = -1280 and
// y = 1080 - 1024 = 56.
const FrameCase kFrames[] = {
    {"BottomLeftCorner", {0, 0, 1920, 1080}, {0, 980, 200, 100}, {0, 0, 200, 100}},
    {"TopLeftCorner", {0, 0, 1920, 1080}, {0, 0, 200, 100}, {0, 980, 200, 100}},
    {"MiddleOfTheScreen", {0, 0, 1920, 1080}, {860, 490, 200, 100}, {860, 490, 200, 100}},
    {"MainScreenNotAtTheDesktopOrigin",
     {1280, 200, 1920, 1080},
     {1280, 1180, 10, 100},
     {0, 0, 10, 100}},
    {"ScreenLeftOfTheMainOne", {1280, 0, 1920, 1080}, {0, 0, 1280, 1024}, {-1280, 56, 1280, 1024}},
    {"ScreenBelowTheMainOne", {0, 0, 1920, 1080}, {0, 1080, 800, 600}, {0, -600, 800, 600}},
};

class WindowCoordinates : public ::testing::TestWithParam<FrameCase> {};

// Comparing with literal frames, not just a round trip, catches an error that both directions
// share.
TEST_P(WindowCoordinates, ConvertBothWays) {
    const auto& c = GetParam();
    EXPECT_EQ(screenRectFromQt(c.qt, c.mainScreen), c.yUp);
    EXPECT_EQ(screenRectToQt(c.yUp, c.mainScreen), c.qt);
}

// Row names become test name suffixes, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Cases, WindowCoordinates, ::testing::ValuesIn(kFrames),
                         [](const auto& param) { return std::string(param.param.name); });

// The input covers x 0 to 200 and y 0 to 100, so its lower edge gives y = 1000 - 100 = 900.
TEST(WindowCoordinatesEdge, NegativeSizesAreStandardised) {
    EXPECT_EQ(screenRectFromQt({200, 100, -200, -100}, {0, 0, 1000, 1000}),
              (Rect{0, 900, 200, 100}));
}

}  // namespace
