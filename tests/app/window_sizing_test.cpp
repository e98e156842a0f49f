// SPDX-License-Identifier: MIT
// The window's frame arithmetic against the worked numbers of its rules.

#include <gtest/gtest.h>

#include <cmath>

#include "app/window_sizing.h"

using namespace gm::app::sizing;
using gm::foundation::WindowPosition;

namespace {

// A 1440 x 875 visible frame: its inset frame is 1420 x 855.
const Rect kScreen{0, 0, 1440, 875};

WindowGeometry window(Rect frame, std::optional<double> ratio = std::nullopt, double nav = 0) {
    WindowGeometry g;
    g.frame = frame;
    g.screen = kScreen;
    g.aspectRatio = ratio;
    g.navMaxX = nav;
    g.minSize = {nav + 300, 300};
    return g;
}

bool finite(const Rect& r) {
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) &&
           std::isfinite(r.height());
}

}  // namespace

TEST(WindowSizing, NewWindowIsCentredOnTheMainScreen) {
    EXPECT_EQ(initialFrame(Rect{0, 25, 1440, 875}), (Rect{470, 212.5, 500, 500}));
    EXPECT_EQ(initialFrame(std::nullopt), (Rect{-250, -250, 500, 500}));
}

TEST(WindowSizing, DefaultFrameIsWiderInTheMiddle) {
    struct Case {
        double centreX;
        double width;
    };
    for (const auto& c : {Case{720, 1008}, Case{200, 720}, Case{576, 720}, Case{577, 1008}}) {
        const Rect d = defaultFrame(kScreen, {c.centreX, 400});
        EXPECT_DOUBLE_EQ(d.width(), c.width) << c.centreX;
        EXPECT_DOUBLE_EQ(d.height(), 700);
        EXPECT_DOUBLE_EQ(d.midX(), c.centreX);
    }
}

TEST(WindowSizing, ZeroBoundsNeverDivide) {
    const Rect d = defaultFrame(Rect{}, {0, 0});
    EXPECT_TRUE(finite(d));
    auto g = window({0, 0, 0, 0}, 0.0);
    g.screen = Rect{};
    EXPECT_TRUE(finite(fittedFrame(g, std::nullopt, Size{0, 0}, {}, Rect{})));
    EXPECT_TRUE(finite(frameForSize(g, std::nullopt, true, true, {800, 600}, Rect{}, Size{})));
    EXPECT_EQ(liveResizeSize(window({0, 0, 500, 500}, 0.0), true, true, {600, 500}),
              (Size{600, 500}));
    const auto place = movePlace(Rect{0, 0, 0, 0}, WindowPosition::left, true, {}, 0);
    EXPECT_TRUE(finite(Rect{place.centre, place.bodySize}));
}

TEST(WindowSizing, FittedPictureTakesItsPixelSizeAroundTheWindowCentre) {
    const Rect bounds = insetScreen(kScreen);
    const auto g = window({400, 200, 500, 500}, 800.0 / 600);
    EXPECT_EQ(frameForSize(g, std::nullopt, false, false, {800, 600}, bounds, std::nullopt),
              (Rect{250, 150, 800, 600}));
    // With a 200-point side bar the window is wider by the bar.
    const auto withBar = window({400, 200, 700, 500}, 800.0 / 600, 200);
    EXPECT_EQ(frameForSize(withBar, std::nullopt, false, false, {800, 600}, bounds, std::nullopt),
              (Rect{250, 150, 1000, 600}));
}

TEST(WindowSizing, InPlaceFitGrowsOnlyAsFarAsTheCentreAllows) {
    const Rect bounds = insetScreen(kScreen);
    // Centre 160 points from the inset left edge: at most 320 wide, the ratio kept.
    const auto g = window({20, 200, 300, 300}, 800.0 / 600);
    const Rect r = frameForSize(g, std::nullopt, true, false, {800, 600}, bounds, std::nullopt);
    EXPECT_EQ(r.width(), 320);
    EXPECT_EQ(r.height(), 300);  // 240 for the picture, raised to the minimum
    EXPECT_GE(r.minX(), bounds.minX());
}

TEST(WindowSizing, LargePictureKeepsItsAspectRatio) {
    const Rect bounds = insetScreen(kScreen);
    const auto g = window({400, 200, 500, 500}, 4.0);
    const Rect r = frameForSize(g, std::nullopt, false, false, {4000, 1000}, bounds, std::nullopt);
    EXPECT_EQ(r.width(), 1420);
    EXPECT_EQ(r.height(), 355);
}

TEST(WindowSizing, LiveSizeCapsTheNextInPlaceFitByArea) {
    const Rect bounds = insetScreen(kScreen);
    const auto g = window({420, 187, 600, 500}, 1.0);
    const Rect r = frameForSize(g, std::nullopt, true, false, {800, 800}, bounds, Size{600, 400});
    // 600 x 400 = 240000 square points at ratio 1: about 489 x 489.
    EXPECT_NEAR(r.width(), std::sqrt(240000.0), 1);
    EXPECT_NEAR(r.height(), std::sqrt(240000.0), 1);
}

TEST(WindowSizing, GridIsRaisedToItsRangeAndNeverShrunk) {
    const Rect v = insetScreen(kScreen);
    EXPECT_EQ(gridFitSize({100, 100}, {0, 0}, v), (Size{426, 342}));
    const Size large = gridFitSize({2000, 2000}, {0, 0}, v);
    EXPECT_NEAR(large.width, 994, 1e-9);
    EXPECT_EQ(large.height, 855);
    EXPECT_EQ(gridFitSize({100, 100}, {900, 800}, v), (Size{900, 800}));
}

TEST(WindowSizing, SwitchSizeOnTheGridCycles) {
    auto g = window({300, 100, 600, 500});
    const Rect first = gridSwitchFrame(g);
    EXPECT_EQ(first, (Rect{300, 10, 600, 855}));
    g.frame = first;
    const Rect second = gridSwitchFrame(g);
    EXPECT_EQ(second, insetScreen(kScreen));
    g.frame = second;
    const Rect third = gridSwitchFrame(g);
    EXPECT_DOUBLE_EQ(third.width(), 1420 * 0.7);
    EXPECT_DOUBLE_EQ(third.height(), 855 * 0.8);
    EXPECT_DOUBLE_EQ(third.midX(), 720);
    g.frame = third;
    EXPECT_EQ(gridSwitchFrame(g).height(), 855);
    // Within 50 points of the full height counts as full height.
    g.frame = {300, 40, 600, 810};
    EXPECT_EQ(gridSwitchFrame(g), insetScreen(kScreen));
}

TEST(WindowSizing, MoveToLeftFitsAColumn) {
    const Rect main{0, 0, 1600, 900};  // ratio 1.78
    const auto place = movePlace(main, WindowPosition::left, true, {500, 500}, 0);
    EXPECT_NEAR(place.bodySize.width, 1600.0 / 3, 1e-9);
    const auto g = window({400, 200, 500, 500});
    const Rect r = frameForSize(g, place.centre, false, false, place.bodySize, insetScreen(main),
                                std::nullopt);
    EXPECT_EQ(r, (Rect{10, 10, 533, 880}));
    struct Case {
        double ratio;
        Rect screen;
        double columns;
    };
    for (const auto& c : {Case{0.75, main, 3}, Case{1.5, main, 2}, Case{0, {0, 0, 1440, 900}, 2}}) {
        const auto p = movePlace(c.screen, WindowPosition::right, true, {}, c.ratio);
        EXPECT_NEAR(p.bodySize.width, c.screen.width() / c.columns, 1e-9) << c.ratio;
        EXPECT_NEAR(p.centre.x, c.screen.width() * 5 / 6, 1e-9);
    }
}

TEST(WindowSizing, LiveResizeFollowsTheAspectRatio) {
    const auto g = window({100, 100, 600, 300}, 2.0);
    EXPECT_EQ(liveResizeSize(g, true, false, {700, 300}), (Size{700, 350}));
    EXPECT_EQ(liveResizeSize(g, true, false, {600, 400}), (Size{800, 400}));
    EXPECT_EQ(liveResizeSize(g, true, false, {700, 400}), (Size{700, 400}));
    EXPECT_EQ(liveResizeSize(g, true, true, {800, 350}), (Size{800, 400}));
    EXPECT_EQ(liveResizeSize(g, true, true, {650, 500}), (Size{1000, 500}));
    EXPECT_EQ(liveResizeSize(g, false, false, {800, 800}), (Size{800, 400}));
    EXPECT_EQ(liveResizeSize(window({100, 100, 600, 300}), true, false, {700, 300}),
              (Size{700, 300}));
}

// The live-resize room of a 2:1 picture's window at 600 x 300 lets it reach 1000 x 700 before
// a dragged edge leaves the screen: every drag past that stops at 1000 x 500, the picture's shape.
TEST(WindowSizing, LiveResizeStopsWhereTheWindowWouldLeaveTheScreen) {
    struct Case {
        const char* name;
        double nav;
        Size room;
        bool diagonal;
        Size proposed;
        Size answer;
    };
    const Case cases[] = {
        {"bottom edge far down", 0, {1000, 700}, false, {600, 1200}, {1000, 500}},
        {"right edge far out", 0, {1000, 700}, false, {1800, 300}, {1000, 500}},
        {"corner far out", 0, {1000, 700}, true, {1500, 900}, {1000, 500}},
        {"lower room: the height stops it", 0, {1000, 400}, false, {600, 1200}, {800, 400}},
        {"inside the room", 0, {1000, 700}, false, {700, 300}, {700, 350}},
        {"with a side bar", 200, {1200, 700}, false, {800, 1200}, {1200, 500}},
        {"room below the minimum: the minimum wins", 0, {400, 200}, false, {700, 300}, {600, 300}},
    };
    for (const auto& c : cases) {
        auto g = window({100, 100, 600 + c.nav, 300}, 2.0, c.nav);
        g.liveResizeRoom = c.room;
        const Size answer = liveResizeSize(g, true, c.diagonal, c.proposed);
        EXPECT_NEAR(answer.width, c.answer.width, 1e-9) << c.name;
        EXPECT_NEAR(answer.height, c.answer.height, 1e-9) << c.name;
    }
    // A size the user chooses freely follows the pointer, which stays on the screen.
    auto free = window({100, 100, 600, 300});
    free.liveResizeRoom = Size{1000, 700};
    EXPECT_EQ(liveResizeSize(free, true, false, {600, 650}), (Size{600, 650}));
}

TEST(WindowSizing, CornerZones) {
    const Rect f{100, 100, 400, 300};
    struct Case {
        Point mouse;
        bool diagonal;
    };
    for (const auto& c : {Case{{105, 395}, true}, Case{{495, 395}, true}, Case{{300, 395}, false},
                          Case{{110, 105}, true}, Case{{489, 110}, true}, Case{{300, 105}, false},
                          Case{{105, 200}, false}}) {
        EXPECT_EQ(isDiagonalResize(f, c.mouse), c.diagonal) << c.mouse.x << "," << c.mouse.y;
    }
}

TEST(WindowSizing, ShrinkingAnimatesFasterWithAFloor) {
    const Rect small{0, 0, 300, 300};
    const Rect large{0, 0, 600, 600};
    EXPECT_DOUBLE_EQ(animationResizeTime(small, large, 0.2), 0.2);
    EXPECT_DOUBLE_EQ(animationResizeTime(large, small, 0.2), 0.1);
    EXPECT_DOUBLE_EQ(animationResizeTime(large, small, 0.5), 0.2);
}

TEST(WindowSizing, PinchStopsAtTheMinimumAndIgnoresNoChange) {
    const auto g = window({400, 200, 400, 400});
    const auto shrunk = pinchFrame(g, -0.5);
    ASSERT_TRUE(shrunk);
    EXPECT_EQ(shrunk->size, (Size{300, 300}));
    EXPECT_EQ(shrunk->midX(), 600);
    EXPECT_FALSE(pinchFrame(g, 0));
    EXPECT_FALSE(pinchFrame(window({400, 200, 300, 300}), -0.2));
}

TEST(WindowSizing, SideBarGrowsTheWindowLeftAndShiftsItIn) {
    // The window's left edge 100 points right of the visible frame's: grown 200 to the left,
    // then shifted 100 back right.
    const Rect frame{100, 100, 500, 400};
    EXPECT_EQ(resizedBy(frame, kScreen, true, -200, 0, 200, 0), (Rect{0, 100, 700, 400}));
    // Showing then hiding without a shift gives the frame back.
    const Rect wide{300, 100, 500, 400};
    const Rect shown = resizedBy(wide, kScreen, true, -200, 0, 200, 0);
    EXPECT_EQ(resizedBy(shown, kScreen, false, 200, 0, -200, 0), wide);
    // A window that the bar would make wider than the screen is narrowed to it, and hiding the
    // bar from there leaves it on the screen.
    const Rect broad{100, 100, 1400, 400};
    const Rect narrowed = resizedBy(broad, kScreen, true, -200, 0, 200, 0);
    EXPECT_EQ(narrowed, (Rect{0, 100, 1440, 400}));
    EXPECT_TRUE(kScreen.contains(resizedBy(narrowed, kScreen, false, 200, 0, -200, 0)));
}

TEST(WindowSizing, AStoredSideBarWidthLeavesTheBodyRoomInTheInsetScreen) {
    // The bar and the smallest body (300) fit in the screen less 10 points a side, where the
    // fits place the window.
    const Rect hd{0, 0, 1920, 1080};
    const struct {
        double stored;
        Rect screen;
        double width;
    } cases[] = {
        {250, kScreen, 250},   {1120, kScreen, 1120}, {1121, kScreen, 1120},
        {5000, kScreen, 1120}, {1e15, kScreen, 1120}, {1600, hd, 1600},
        {1611, hd, 1600},      {5000, hd, 1600},      {5000, Rect{}, 5000},  // no screen to measure
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sideBarWidth(c.stored, c.screen), c.width)
            << c.stored << " on " << c.screen.width();
    }
}

TEST(WindowSizing, DraggingTheSideBarWiderStopsAtTheScreensRightEdge) {
    const Rect frame{100, 100, 1000, 400};  // 340 points left to the right edge
    EXPECT_EQ(sideBarDragWidth(500, 250, frame, kScreen), 500);
    EXPECT_EQ(sideBarDragWidth(700, 250, frame, kScreen), 590);
    EXPECT_EQ(sideBarDragWidth(150, 250, frame, kScreen), 150);
    // Already past the edge: it narrows, but widens no further.
    const Rect past{600, 100, 1000, 400};
    EXPECT_EQ(sideBarDragWidth(700, 250, past, kScreen), 250);
    EXPECT_EQ(sideBarDragWidth(0, 250, past, kScreen), 0);
    // A window at the screen's left edge: the bar stops where it and the smallest body fill the
    // inset screen, short of the screen's right edge.
    const Rect left{0, 100, 1300, 400};
    EXPECT_EQ(sideBarDragWidth(1500, 1000, left, kScreen), 1120);
}
