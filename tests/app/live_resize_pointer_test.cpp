// SPDX-License-Identifier: MIT
// A picture window resized by the pointer at its edges and corners, as a user drags them: a
// fitted picture alone keeps its shape, anything else resizes freely, and the size the user
// leaves is kept for later fits.

#include <gtest/gtest.h>

#include <QWindow>

#include "app/picture_body.h"
#include "app_test_support.h"
#include "platform/dispatch/dispatch.h"
#include "support/pointer_driver.h"

using namespace gm::app;
using namespace gm::app::testing;
using gm::foundation::AnimateFlags;
using gm::foundation::DisplayMode;
using gm::platform::Point;
using gm::platform::Rect;
using gm::platform::Size;
using gm::testing::at;
using gm::testing::MouseButton;
using gm::testing::PointerDriver;
using gm::testing::Spot;

namespace {

class LiveResizeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto paths = picturePaths(pictureFolder("live-resize", 1, 800, 400), 1);
        window.show(nullptr, picture(paths[0]), DisplayMode::solo, {}, AnimateFlags::none);
        window.makeKeyAndOrderFront();
        ASSERT_TRUE(gm::platform::runMainUntil([&] { return solo() && solo()->isLoaded(); }, 30));
        PointerDriver::settle(50);
        window.setFrame(start);
        fixture.owner->live.reset();
    }

    const std::shared_ptr<gm::solo::SoloView>& solo() const { return window.picBody()->soloView(); }

    // A point of the window's content (y-up) as a place on the screen, which stays where it is
    // while the window moves and grows under it.
    QPointF onScreen(Point inWindow) const {
        const Spot spot = at(window, inWindow);
        return spot.surface->mapToGlobal(QPointF(spot.x, spot.y));
    }
    Spot spotAt(QPointF global) const {
        QWindow* surface = at(window, Point{0, 0}).surface;
        const QPointF local = surface->mapFromGlobal(global);
        return {surface, local.x(), local.y()};
    }

    // Presses at a place of the window, moves the pointer by (dx, dy) screen pixels (y down)
    // in a few steps and releases there.
    void dragBy(Point inWindow, double dx, double dy) {
        const QPointF from = onScreen(inWindow);
        pointer.press(spotAt(from));
        for (int step = 1; step <= 4; ++step) {
            pointer.move(spotAt(from + QPointF(dx, dy) * step / 4), MouseButton::left);
        }
        pointer.release(spotAt(from + QPointF(dx, dy)));
    }

    WindowFixture fixture;
    PictureWindow& window = *fixture.window;
    const Rect start{100, 100, 600, 300};  // the 2:1 picture fitted
    PointerDriver pointer;
};

// Places on the 600 x 300 window, y-up: inside the 5 points along an edge, and in its corners
// (the bottom corners reach 15 points along the sides, the top ones 12).
TEST_F(LiveResizeTest, DraggingAnEdgeOrACornerKeepsAFittedPicturesShape) {
    ASSERT_EQ(window.pictureAspectRatio(), 2.0);
    struct Case {
        const char* name;
        Point press;
        double dx, dy;  // screen pixels, y down
        Rect frame;     // y-up
    };
    const Case cases[] = {
        // 100 points wider makes it 50 taller, growing downwards.
        {"right edge", {598, 150}, 100, 0, {100, 50, 700, 350}},
        // The right edge stays where it is.
        {"left edge", {1, 150}, -100, 0, {0, 50, 700, 350}},
        // 50 taller makes it 100 wider, growing to the right.
        {"bottom edge", {300, 1}, 0, 50, {100, 50, 700, 350}},
        // The bottom edge stays.
        {"top edge", {300, 299}, 0, -50, {100, 100, 700, 350}},
        // The side pulled further wins: the width here, the height there.
        {"bottom-right corner, wider", {598, 10}, 100, 20, {100, 50, 700, 350}},
        {"bottom-right corner, taller", {598, 10}, 10, 40, {100, 60, 680, 340}},
        {"top-left corner", {1, 290}, -10, -40, {20, 100, 680, 340}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window.setFrame(start);
        fixture.owner->live.reset();
        dragBy(c.press, c.dx, c.dy);
        EXPECT_EQ(window.frame(), c.frame);
        // The size the user left is the one later fits keep to.
        EXPECT_EQ(fixture.owner->live, c.frame.size);
        EXPECT_FALSE(window.isUserResize());
    }
}

// A drag far past the screen stops where an edge of the window would leave it: the bottom edge
// dragged down grows the window to the right until its right edge meets the screen's.
TEST_F(LiveResizeTest, ADragFarOutStopsAtTheScreensEdge) {
    const Rect screen = window.screenVisibleFrame();
    const double width = screen.maxX() - start.minX();
    const Rect grown{start.minX(), start.maxY() - width / 2, width, width / 2};
    ASSERT_GE(grown.minY(), screen.minY());  // the height never is what stops it
    dragBy({300, 1}, 0, 2000);
    EXPECT_EQ(window.frame(), grown);
    EXPECT_EQ(fixture.owner->live, grown.size);
    // The top-left corner dragged far up and out stops at the screen's left edge.
    window.setFrame(start);
    dragBy({1, 290}, -2000, -10);
    EXPECT_EQ(window.frame().minX(), screen.minX());
    EXPECT_EQ(window.frame().maxX(), start.maxX());
    EXPECT_EQ(window.frame().width(), 2 * window.frame().height());
}

// A drag far inwards stops at the smallest size of the picture's shape that the body's 300 x 300
// minimum allows: 600 x 300.
TEST_F(LiveResizeTest, ADragInwardsStopsAtTheMinimumWithThePicturesShape) {
    window.setFrame({100, 100, 800, 400});
    dragBy({798, 200}, -600, 0);
    EXPECT_EQ(window.frame(), (Rect{100, 200, 600, 300}));
}

// Without a fitted picture alone the drag takes the size the pointer gives.
TEST_F(LiveResizeTest, AZoomedPictureOrAFixedSizeResizesFreely) {
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"zoomed", [&] { solo()->zoomTo(std::nullopt, 1); }},
        {"fixed size", [&] { fixture.owner->config().setFixedWindowSize(true); }},
    };
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        make();
        PointerDriver::settle(300);
        window.setFrame(start);
        ASSERT_EQ(window.pictureAspectRatio(), std::nullopt);
        dragBy({598, 150}, 100, 0);
        EXPECT_EQ(window.frame(), (Rect{100, 100, 700, 300}));
        dragBy({300, 1}, 0, 40);
        EXPECT_EQ(window.frame(), (Rect{100, 60, 700, 340}));
        fixture.owner->config().setFixedWindowSize(false);
        solo()->setZoom(std::nullopt, 0);
    }
}

// Presses inside the window are the views' own: no resize starts there.
TEST_F(LiveResizeTest, APressInsideTheWindowResizesNothing) {
    dragBy({300, 150}, 60, 0);
    EXPECT_FALSE(window.isUserResize());
    EXPECT_EQ(window.frame().size, start.size);
    EXPECT_EQ(fixture.owner->live, std::nullopt);
}

}  // namespace
