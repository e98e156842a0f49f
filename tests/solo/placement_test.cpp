// SPDX-License-Identifier: MIT
// The zoom model and placement against the numbers the display promises.

#include <gtest/gtest.h>

#include "solo/solo_placement.h"

using namespace gm::solo;
using gm::platform::ModifierFlags;

namespace {

struct ClampCase {
    double ratio;
    std::optional<PixelSize> picture;
    double expected;
};

TEST(ClampRatio, CapsAtTwentyAndKeepsFivePointsPerSide) {
    const PixelSize wide(1000, 500);
    const ClampCase cases[] = {
        {0, wide, 0},     {25, wide, 20},         {1, wide, 1},
        {20, wide, 20},   {0.001, wide, 0.01},    {-0.1, wide, 0.01},
        {0.5, wide, 0.5}, {0.5, std::nullopt, 0}, {30, std::nullopt, 20},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(clampRatio(c.ratio, c.picture), c.expected) << c.ratio;
    }
}

// Twenty Zoom Outs from the size a picture opens at, then Zoom Ins: the steps out never enlarge
// it and stop at 5 points on its shorter side, at its own size when that is smaller, or where it
// was when it opened smaller than that; the steps in enlarge it from there.
TEST(SteppedRatio, StepsOutNeverEnlargeAndStopAtTheFloorAndStepsInGrowFromThere) {
    struct Case {
        PixelSize picture;
        double openRatio;
        Size floor;  // where the steps out end
    } cases[] = {
        {PixelSize(3, 2), 1, {3, 2}},
        {PixelSize(1, 1), 1, {1, 1}},
        {PixelSize(2000, 3), 1, {2000, 3}},
        {PixelSize(2000, 10), 1, {1000, 5}},
        {PixelSize(10, 10), 1, {5, 5}},
        // 5 / 77 x 77 falls a hair short of 5.
        {PixelSize(100, 77), 1, {6, 5}},
        {PixelSize(1600, 1200), 0.625, {6, 5}},
        // From 9 x 6 down to its own size: ratios of 1 and more are not raised to the floor.
        {PixelSize(3, 2), 3, {3, 2}},
    };
    const auto shown = [](const PixelSize& picture, double ratio) {
        return displaySize(picture, ratio, PixelSize::FillMode::containIn, {300, 300});
    };
    for (const auto& c : cases) {
        const std::string name = std::to_string(int(c.picture.width())) + " x " +
                                 std::to_string(int(c.picture.height()));
        double ratio = c.openRatio;
        for (int step = 0; step < 20; ++step) {
            const Size before = shown(c.picture, ratio);
            ratio = steppedRatio(ratio, -0.2, c.picture);
            const Size after = shown(c.picture, ratio);
            EXPECT_LE(after.width, before.width) << name << ", step " << step;
            EXPECT_LE(after.height, before.height) << name << ", step " << step;
        }
        EXPECT_EQ(shown(c.picture, ratio), c.floor) << name;
        const Size least = shown(c.picture, ratio);
        for (int step = 0; step < 5; ++step) ratio = steppedRatio(ratio, 0.2, c.picture);
        EXPECT_GT(shown(c.picture, ratio).width, least.width) << name;
    }
}

// Single Zoom In (+0.2) and Zoom Out (-0.2) steps: the sum of the ratio and the step, where the
// 5-point floor raises only sums below 1 and 20 caps the rest; a step out that the floor would
// turn into growth, or a step in that the cap would turn into shrinking, leaves the ratio.
TEST(SteppedRatio, AddsTheStepAndClampsOnlyBelowOneAndAboveTwenty) {
    struct Case {
        PixelSize picture;
        double from;
        double delta;
        double expected;
    } cases[] = {
        {PixelSize(1, 1), 1, 0.2, 1.2},
        {PixelSize(1, 1), 1.2, -0.2, 1},
        {PixelSize(1, 1), 1, -0.2, 1},  // the floor, 5, would enlarge it
        {PixelSize(1, 1), 19.9, 0.2, 20},
        {PixelSize(1, 1000), 1, 0.2, 1.2},
        {PixelSize(1, 1000), 1.2, -0.2, 1},
        {PixelSize(1, 1000), 1, -0.2, 1},
        {PixelSize(1, 1000), 0.8, 0.2, 1},  // fitted into 800 points
        {PixelSize(1, 1000), 0.8, -0.2, 0.8},
        {PixelSize(3, 2), 1, 0.2, 1.2},
        {PixelSize(3, 2), 1.2, -0.2, 1},
        {PixelSize(3, 2), 3, -0.2, 2.8},
        {PixelSize(3, 2), 1, -0.2, 1},
        {PixelSize(7, 3), 1, 0.2, 1.2},
        {PixelSize(7, 3), 1.6, -0.2, 1.4},
        {PixelSize(7, 3), 1, -0.2, 1},
        {PixelSize(7, 3), 20, 0.2, 20},
        {PixelSize(6000, 4000), 1.0 / 6, 0.2, 1.0 / 6 + 0.2},  // fitted into 1000 points
        {PixelSize(6000, 4000), 0.9, 0.2, 1.1},
        {PixelSize(6000, 4000), 1.1, -0.2, 0.9},
        {PixelSize(6000, 4000), 1, -0.2, 0.8},
        {PixelSize(6000, 4000), 0.3, -0.2, 0.1},
        {PixelSize(6000, 4000), 0.1, -0.2, 5.0 / 4000},
        {PixelSize(6000, 4000), 5.0 / 4000, -0.2, 5.0 / 4000},
        {PixelSize(6000, 4000), 5.0 / 4000, 0.2, 5.0 / 4000 + 0.2},
        {PixelSize(6000, 4000), 19.9, 0.2, 20},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(steppedRatio(c.from, c.delta, c.picture), c.expected, 1e-12)
            << c.picture.width() << " x " << c.picture.height() << " from " << c.from << " by "
            << c.delta;
    }
}

TEST(SteppedRatio, NeverLandsOnFitNorPassesTwentyNorShrinksOnAStepIn) {
    const PixelSize picture(1000, 500);
    EXPECT_DOUBLE_EQ(steppedRatio(0.4, -0.2, picture), 0.2);
    EXPECT_DOUBLE_EQ(steppedRatio(0.2, -0.2, picture), 0.01);
    EXPECT_DOUBLE_EQ(steppedRatio(19.9, 0.2, picture), 20);
    EXPECT_DOUBLE_EQ(steppedRatio(20, 0.2, picture), 20);
    // A picture fitted larger than twenty points a pixel is not shrunk by a step in.
    EXPECT_DOUBLE_EQ(steppedRatio(30, 0.2, PixelSize(1, 1)), 30);
    EXPECT_DOUBLE_EQ(steppedRatio(1, -0.2, std::nullopt), 1);
}

TEST(DisplaySize, FitsByModeAtRatioZeroAndScalesOtherwise) {
    const PixelSize picture(2000, 1000);
    EXPECT_EQ(displaySize(picture, 0, PixelSize::FillMode::containIn, {1000, 800}),
              (Size{1000, 500}));
    // containIn keeps a picture that fits at its own size.
    EXPECT_EQ(displaySize(picture, 0, PixelSize::FillMode::containIn, {3000, 2000}),
              (Size{2000, 1000}));
    EXPECT_EQ(displaySize(picture, 1, PixelSize::FillMode::containIn, {1000, 800}),
              (Size{2000, 1000}));
    EXPECT_EQ(displaySize(picture, 0.333, PixelSize::FillMode::containIn, {10, 10}),
              (Size{666, 333}));
}

TEST(DisplaySize, AFitAFractionOfAPointShortFillsTheView) {
    // A window rounded to 1002 x 668 for a 3000 x 1999 picture: the fit is 667.67, floored to 667.
    const PixelSize picture(3000, 1999);
    EXPECT_EQ(displaySize(picture, 0, PixelSize::FillMode::contain, {1002, 668}),
              (Size{1002, 668}));
    EXPECT_EQ(displaySize(picture, 0, PixelSize::FillMode::containIn, {1002, 668}),
              (Size{1002, 668}));
    // More than a point short is a real margin and stays.
    EXPECT_EQ(displaySize(PixelSize(3000, 1990), 0, PixelSize::FillMode::contain, {1002, 668}),
              (Size{1002, 664}));
    // Zoomed pictures keep their exact size.
    EXPECT_EQ(displaySize(picture, 0.334, PixelSize::FillMode::contain, {1002, 668}),
              picture.scaled(0.334));
}

TEST(Overflow, NeedsMoreThanThreePoints) {
    EXPECT_FALSE(overflows({1003, 500}, {1000, 800}));
    EXPECT_TRUE(overflows({1003.5, 500}, {1000, 800}));
    EXPECT_TRUE(overflows({500, 804}, {1000, 800}));
}

TEST(MoveImage, CentresASmallerPictureWhateverTheAnchorSays) {
    const ZoomAnchor leftish{0, 0.5, 0.1, 0.5};
    const Size image{400, 300};
    const Point origin = anchoredOrigin(image, {1000, 800}, leftish);
    const auto placed = moveImage(Rect(origin, image), {1000, 800}, Rect(), leftish);
    EXPECT_EQ(placed.frame, Rect(300, 250, 400, 300));
    EXPECT_TRUE(placed.changed);
    // The anchor now describes the centred position: the view point 0.1 lies at -0.5 of it.
    EXPECT_DOUBLE_EQ(placed.anchor.innerX, (100.0 - 300) / 400);
    EXPECT_DOUBLE_EQ(placed.anchor.outerX, 0.1);
}

TEST(MoveImage, LeavesNoGapsAroundALargerPicture) {
    const Size bounds{1000, 800};
    struct Case {
        Rect proposed;
        Rect expected;
    } cases[] = {
        // Dragged right past the left edge: the left edge stays at 0.
        {{50, -100, 2000, 1000}, {0, -100, 2000, 1000}},
        // Dragged left until a gap opens at the right: the right edges meet.
        {{-1200, -100, 2000, 1000}, {-1000, -100, 2000, 1000}},
        // Vertically the same.
        {{-500, 30, 2000, 1000}, {-500, 0, 2000, 1000}},
        {{-500, -400, 2000, 1000}, {-500, -200, 2000, 1000}},
        // Inside both ways: unchanged.
        {{-500, -100, 2000, 1000}, {-500, -100, 2000, 1000}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(moveImage(c.proposed, bounds, Rect(), ZoomAnchor::center).frame, c.expected);
    }
}

TEST(MoveImage, TheSameFrameChangesNothingNotEvenTheAnchor) {
    const ZoomAnchor odd{0.3, 0.3, 0.3, 0.3};
    const Rect frame(-500, -100, 2000, 1000);
    const auto placed = moveImage(frame, {1000, 800}, frame, odd);
    EXPECT_FALSE(placed.changed);
    EXPECT_EQ(placed.anchor, odd);
}

TEST(AnchorAt, KeepsThePointUnderThePointerThroughZoomSteps) {
    const Size bounds{1000, 800};
    const PixelSize picture(4000, 3000);
    Rect frame(-1000, -700, 4000, 3000);  // ratio 1
    const Point pointer{300, 200};
    for (double ratio : {1.2, 1.5, 2.0, 3.0}) {
        const ZoomAnchor anchor = anchorAt(pointer, frame, bounds);
        const Size size = displaySize(picture, ratio, PixelSize::FillMode::containIn, bounds);
        const Point origin = anchoredOrigin(size, bounds, anchor);
        const auto placed = moveImage(Rect(origin, size), bounds, frame, anchor);
        // The picture point under the pointer stays under it (no edge clamp on this path).
        const double before = (pointer.x - frame.x()) / frame.width();
        const double after = (pointer.x - placed.frame.x()) / placed.frame.width();
        EXPECT_NEAR(before, after, 1e-9) << ratio;
        frame = placed.frame;
    }
}

TEST(CurrentRatio, IsTheDisplayedWidthPerPixel) {
    EXPECT_DOUBLE_EQ(currentRatio(1000, PixelSize(2000, 1000)), 0.5);
    EXPECT_DOUBLE_EQ(currentRatio(1000, std::nullopt), 0);
    EXPECT_DOUBLE_EQ(currentRatio(1000, PixelSize(0, 1000)), 0);
}

TEST(HoldZoom, GrowsAFittedPictureToOneAndAHalfViewWidths) {
    EXPECT_DOUBLE_EQ(holdRatio(0, 1000, 4000), 0.375);
    EXPECT_DOUBLE_EQ(holdRatio(0.5, 1000, 4000), 0.625);
}

TEST(InitialZoom, OpensVeryWideAndVeryTallPicturesAtOnePointPerPixelFromTheTop) {
    struct Case {
        PixelSize picture;
        double ratio;
        ZoomAnchor anchor;
    } cases[] = {
        {PixelSize(4000, 1000), 1, ZoomAnchor::top},
        {PixelSize(1000, 3100), 1, ZoomAnchor::top},
        {PixelSize(1000, 3000), 0, ZoomAnchor::center},
        {PixelSize(3000, 1000), 0, ZoomAnchor::center},
        {PixelSize(4000, 3000), 0, ZoomAnchor::center},
    };
    for (const auto& c : cases) {
        const auto zoom = initialZoom(c.picture);
        EXPECT_EQ(zoom.ratio, c.ratio) << c.picture.width() << "x" << c.picture.height();
        EXPECT_EQ(zoom.anchor, c.anchor);
    }
}

TEST(InitialZoom, APanoramaSitsAtTheTopOfAShortViewAndCentredInATallOne) {
    const PixelSize pano(4000, 1000);
    const auto zoom = initialZoom(pano);
    const Size size = displaySize(pano, zoom.ratio, PixelSize::FillMode::containIn, {});
    for (double height : {800.0, 1200.0}) {
        const Size bounds{1000, height};
        const auto placed = moveImage(Rect(anchoredOrigin(size, bounds, zoom.anchor), size), bounds,
                                      Rect(), zoom.anchor);
        const double expectedY = height < 1000 ? height - 1000 : (height - 1000) / 2;
        EXPECT_EQ(placed.frame, Rect(-1500, expectedY, 4000, 1000)) << height;
    }
}

TEST(CursorZones, SitOnTheLowerFifthsAndTheCentre) {
    EXPECT_EQ(dragHandleRect({1000, 800}), Rect(460, 360, 80, 80));
    EXPECT_EQ(dragHandleRect({3000, 2000}), Rect(1450, 950, 100, 100));
    const Rect image(100, 50, 500, 400);
    EXPECT_EQ(leftZoneRect(image), Rect(100, 50, 100, 200));
    EXPECT_EQ(rightZoneRect(image), Rect(500, 50, 100, 200));
}

TEST(WheelRoute, PansOnlyAnOverflowingPictureWithoutModifiers) {
    const Size bounds{1000, 800};
    const Rect tall(300, -500, 400, 1800);  // narrower than the view, taller
    const Rect big(-500, -500, 2000, 1800);
    struct Case {
        bool overflow;
        ModifierFlags modifiers;
        Rect frame;
        Point pointer;
        WheelRoute route;
    } cases[] = {
        {false, ModifierFlags::none, big, {500, 400}, WheelRoute::passOn},
        {true, ModifierFlags::none, big, {500, 400}, WheelRoute::pan},
        {true, ModifierFlags::shift, big, {500, 400}, WheelRoute::passOn},
        {true, ModifierFlags::command, big, {500, 400}, WheelRoute::passOn},
        {true, ModifierFlags::option, big, {500, 400}, WheelRoute::passOn},
        {true, ModifierFlags::control, big, {500, 400}, WheelRoute::passOn},
        {true, ModifierFlags::none, tall, {100, 400}, WheelRoute::passOn},
        {true, ModifierFlags::none, tall, {500, 400}, WheelRoute::pan},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wheelRoute(c.overflow, c.modifiers, c.frame, bounds, c.pointer), c.route);
    }
}

}  // namespace
