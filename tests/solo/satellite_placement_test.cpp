// SPDX-License-Identifier: MIT
// The inspector panel's places by code, the code of a drop, and the mini-map beside the panel.

#include <gtest/gtest.h>

#include "solo/satellite_placement.h"

using namespace gm::solo;
using gm::imaging::PixelSize;
using gm::platform::Rect;

namespace {

const Size kBounds{1000, 800};
const Size kPanel{300, 200};

TEST(InspectorRect, PlacesThePanelByItsCode) {
    struct Case {
        std::int64_t code;
        Rect expected;
    } cases[] = {
        {0, {690, 560, 300, 200}},   // top right: 10 from the right, 40 below the top
        {22, {10, 10, 300, 200}},    // bottom left
        {11, {350, 300, 300, 200}},  // centred
        {35, {690, 560, 300, 200}},  // unknown digits read as right and top
        {7, {690, 560, 300, 200}},  {21, {10, 300, 300, 200}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(inspectorRect(c.code, kBounds, kPanel), c.expected) << c.code;
}

TEST(InspectorRect, ATooSmallViewKeepsTheLeftAndTopEdgesInside) {
    const Rect placed = inspectorRect(0, {200, 150}, kPanel);
    EXPECT_EQ(placed.minX(), 10);
    EXPECT_EQ(placed.maxY(), 110);
}

TEST(DropCode, ClassifiesTheDropPosition) {
    auto at = [](double midXFraction, double minYFraction) {
        const double w = 300;
        return Rect(midXFraction * kBounds.width - w / 2, minYFraction * kBounds.height, w, 100);
    };
    struct Case {
        Rect frame;
        std::int64_t code;
    } cases[] = {
        {at(0.45, 0.40), 12}, {at(0.20, 0.40), 21}, {at(0.45, 0.55), 10}, {at(0.80, 0.55), 1},
        {at(0.80, 0.65), 0},  {at(0.80, 0.10), 2},  {at(0.20, 0.70), 20}, {at(0.45, 0.10), 12},
    };
    for (const auto& c : cases) EXPECT_EQ(dropCode(c.frame, kBounds), c.code) << c.code;
}

TEST(DraggedInspectorRect, StaysInsideTheViewButMayEnterTheMargins) {
    const Rect start(600, 500, 300, 200);
    EXPECT_EQ(draggedInspectorRect(start, 50, -50, kBounds), Rect(650, 550, 300, 200));
    EXPECT_EQ(draggedInspectorRect(start, 500, -500, kBounds), Rect(700, 600, 300, 200));
    EXPECT_EQ(draggedInspectorRect(start, -900, 900, kBounds), Rect(0, 0, 300, 200));
}

TEST(OverviewSize, FitsThePictureIntoEightyByTwoHundredForty) {
    EXPECT_EQ(overviewSize(PixelSize(60, 40)), (Size{60, 40}));
    EXPECT_EQ(overviewSize(PixelSize(4000, 1000)), (Size{80, 20}));
    EXPECT_EQ(overviewSize(PixelSize(1000, 4000)), (Size{60, 240}));
}

TEST(OverviewSize, AStripKeepsTwentyPointsAcross) {
    // Fitted alone, a 20000 x 200 panorama would be 80 x 0.8 points: nothing to see or read.
    struct Case {
        PixelSize picture;
        Size expected;
    };
    const Case cases[] = {
        {PixelSize(20000, 200), {80, 20}},
        {PixelSize(200, 20000), {20, 240}},
        {PixelSize(8000, 1000), {80, 20}},
        {PixelSize(12, 8), {20, 20}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(overviewSize(c.picture), c.expected)
            << c.picture.width() << " x " << c.picture.height();
    }
}

TEST(OverviewRect, GoesTopRightThenBelowThePanelThenBesideIt) {
    const Size overview{80, 20};
    EXPECT_EQ(overviewRect(kBounds, overview, std::nullopt), Rect(910, 740, 80, 20));
    // The panel at the top right: the mini-map goes right below its grown frame.
    const Rect panel = inspectorRect(0, kBounds, kPanel);
    EXPECT_EQ(overviewRect(kBounds, overview, panel), Rect(910, 550 - 20, 80, 20));
    // A panel reaching near the bottom: the mini-map sits to the left of it at the top.
    const Rect tallPanel(690, 15, 300, 745);
    EXPECT_EQ(overviewRect(kBounds, overview, tallPanel), Rect(680 - 80, 740, 80, 20));
    // A panel elsewhere leaves the mini-map alone.
    EXPECT_EQ(overviewRect(kBounds, overview, Rect(10, 10, 300, 200)), Rect(910, 740, 80, 20));
}

}  // namespace
