// SPDX-License-Identifier: MIT
// Windows moved with the pointer by the program itself, where no window manager takes the
// desktop's move (as under the offscreen platform): a drag of a window's title-bar area, of the
// placeholder window's and of a window movable by its background keeps the place pressed under
// the pointer; and where a window dragged past the screen's top stops.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/application/placeholder_window.h"
#include "platform/windows/pointer_move.h"
#include "platform/windows/window.h"
#include "support/pointer_driver.h"

using namespace gm::platform;
using gm::testing::at;
using gm::testing::PointerDriver;

namespace {

std::shared_ptr<Window> windowWith(double titleBarHeight, bool movableByBackground) {
    auto window = std::make_shared<Window>(Rect{100, 100, 400, 300});
    window->setContentView(std::make_shared<View>(Rect{0, 0, 400, 300}));
    window->setTitleBarHeight(titleBarHeight);
    window->setMovableByWindowBackground(movableByBackground);
    return window;
}

TEST(PointerMove, ADragOfTheTitleBarAreaMovesTheWindowWithThePointer) {
    const struct {
        const char* name;
        std::function<std::shared_ptr<Window>()> make;
        double fromTop;  // where the press lies, points below the window's top
        bool moves;
    } cases[] = {
        {"the title-bar area", [] { return windowWith(32, false); }, 16, true},
        {"below the title-bar area", [] { return windowWith(32, false); }, 60, false},
        {"the background of a window movable by it", [] { return windowWith(0, true); }, 150, true},
        {"the placeholder window's title bar", [] { return PlaceholderWindow::make(); }, 19, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto window = c.make();
        window->makeKeyAndOrderFront();
        PointerDriver::settle(20);
        const Rect before = window->frame();
        PointerDriver pointer;
        // Down and to the right, in screen pixels (y downward): the window's top comes down.
        pointer.handDrag(at(*window, {before.width() / 2, before.height() - c.fromTop}), 40, 30);
        PointerDriver::settle(20);
        EXPECT_EQ(window->frame().x() - before.x(), c.moves ? 40 : 0);
        EXPECT_EQ(window->frame().y() - before.y(), c.moves ? -30 : 0);
        EXPECT_EQ(window->frame().size, before.size);
        window->close();
    }
}

TEST(PointerMove, ADragPastTheVisibleTopStopsBelowItUnlessItGoesHalfTheHeightFurther) {
    const Rect visible{0, 0, 1440, 875};
    const Rect screen{0, 0, 1440, 900};
    const Size size{400, 300};
    const Point anchor{0.5, 0.9};
    // The top edge 120 points above the screen's top: 0.4 of the height, so it is pinned.
    const Point pinned = dragOrigin(size, anchor, {600, 990}, visible, screen);
    EXPECT_EQ(pinned, (Point{400, 575}));
    // 180 points above the screen's top (0.6 of the height): it passes.
    const Point passed = dragOrigin(size, anchor, {600, 1050}, visible, screen);
    EXPECT_EQ(passed, (Point{400, 780}));
    // Below the visible top nothing is pinned.
    EXPECT_EQ(dragOrigin(size, anchor, {600, 700}, visible, screen), (Point{400, 430}));
}

}  // namespace
