// SPDX-License-Identifier: MIT
// A shown picture window dragged by its title bar, where no window manager moves windows (as
// under the offscreen platform): the title, a blank part of the toolbar and the strip beside the
// window buttons move the window with the pointer once the press has gone three points, while a
// click on the title still reveals the picture and a press on a toolbar item moves nothing; and
// the title bar shows under the pointer once the desktop has moved the window. A picture alone,
// a grid and an empty window alike.

#include <gtest/gtest.h>

#include <QCursor>
#include <QWindow>

#include "app/title_bar_view.h"
#include "app_test_support.h"
#include "platform/windows/window_host.h"
#include "sources/scanner_pool.h"
#include "support/pointer_driver.h"

using namespace gm::app;
using namespace gm::app::testing;
using gm::foundation::ScannerSortKey;
using gm::platform::Point;
using gm::platform::Rect;
using gm::testing::at;
using gm::testing::PointerDriver;

namespace {

enum class Where { title, blank, strip, item };

class TitleBarMoveTest : public ::testing::TestWithParam<Shows> {
  protected:
    void SetUp() override {
        window.setFrame({100, 100, 500, 400});
        showSettled(window, GetParam(), list, picture(picturePaths(folder, 3)[0]));
    }

    // The pointer over the top of the window, which shows a picture's hidden title bar.
    void pointerOverTheTop() {
        pointer.warp(at(window, Point{window.frame().width() / 2, window.frame().height() - 10}));
        PointerDriver::settle(20);
    }

    // A point of the title bar (window coordinates) on its part `where`.
    Point pointOn(Where where) const {
        const auto& bar = *window.toolBar();
        const auto inWindow = [&bar](Point p) { return bar.convertPointToView(p, nullptr); };
        const double y = bar.bounds().midY();
        const Rect title = bar.titleLayer()->frame();
        switch (where) {
            case Where::title:
                return inWindow({title.midX(), y});
            case Where::blank:
                EXPECT_EQ(window.toolBar()->itemAt({title.maxX() + 4, y}), nullptr);
                return inWindow({title.maxX() + 4, y});
            case Where::strip: {
                const auto& buttons = *window.titleBarView();
                const Rect zoom = buttons.buttonRect(buttons.buttonCount() - 1);
                return buttons.convertPointToView({zoom.maxX() + 5, zoom.midY()}, nullptr);
            }
            case Where::item:
                break;
        }
        for (const auto& item : bar.items()) {
            if (item->isVisible()) {
                const Rect face = item->layer()->frame();
                return inWindow({face.midX(), face.midY()});
            }
        }
        ADD_FAILURE() << "no item shows";
        return {};
    }

    // Presses at the point and moves the screen's pointer, as a hand does, by (dx, dy) screen
    // pixels (y downward) in four steps with the button held, then releases.
    void dragBy(Point from, double dx, double dy) {
        pointer.handDrag(at(window, from), dx, dy);
        PointerDriver::settle(20);
    }

    WindowFixture fixture;
    PictureWindow& window = *fixture.window;
    std::string folder = pictureFolder("titlebarmove", 3);
    gm::sources::ScannerPtr list = gm::sources::ScannerPool::listScanner(
        picturePaths(folder, 3), nullptr, ScannerSortKey::name);
    PointerDriver pointer;
};

TEST_P(TitleBarMoveTest, ADragPastThreePointsMovesTheWindowAndAClickRevealsThePicture) {
    const struct {
        const char* name;
        Where where;
        double dx, dy;  // screen pixels, y downward
        bool moves;
        int reveals;
    } cases[] = {
        {"a click on the title", Where::title, 2, -2, false, 1},
        {"a drag of the title", Where::title, 40, 24, true, 0},
        {"a drag of the title just past the click", Where::title, 0, 3, true, 0},
        {"a click on a blank part", Where::blank, 2, 2, false, 0},
        {"a drag of a blank part", Where::blank, -30, 20, true, 0},
        {"a drag beside the window buttons", Where::strip, 40, 24, true, 0},
        {"a drag of an item", Where::item, 10, 24, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pointerOverTheTop();
        ASSERT_FALSE(window.isTitleBarHidden());
        ASSERT_TRUE(window.toolBar() && !window.toolBar()->isHidden());
        const Rect before = window.frame();
        const int revealsBefore = fixture.owner->reveals;
        dragBy(pointOn(c.where), c.dx, c.dy);
        const Point moved{window.frame().x() - before.x(), window.frame().y() - before.y()};
        EXPECT_EQ(moved.x, c.moves ? c.dx : 0);
        EXPECT_EQ(moved.y, c.moves ? -c.dy : 0);
        EXPECT_EQ(window.frame().size, before.size);
        EXPECT_EQ(fixture.owner->reveals - revealsBefore, c.reveals);
        window.setFrame(before);
        PointerDriver::settle(20);
    }
}

// The desktop's move ends with the pointer over the title bar it took the window by: the title
// bar shows there, whatever it was told while the move ran. A picture's, which hides while the
// pointer is away from the window's top, hid on the way by the frame the window had before.
TEST_P(TitleBarMoveTest, AWindowTheDesktopMovesShowsItsTitleBarByWhereThePointerIsNow) {
    pointer.warp(at(window, Point{window.frame().width() / 2, window.frame().height() / 2}));
    ASSERT_EQ(window.isTitleBarHidden(), GetParam() == Shows::picture);
    // The pointer stays where it is, and the window comes down under it: its top is there now.
    const QPoint pointer = QCursor::pos();
    const QPoint top = window.host()->pos();
    window.host()->move(top.x(), pointer.y() - 10);
    PointerDriver::settle(20);
    ASSERT_NE(window.host()->pos(), top);
    EXPECT_FALSE(window.isTitleBarHidden());
    EXPECT_TRUE(window.toolBar() && !window.toolBar()->isHidden());
}

INSTANTIATE_TEST_SUITE_P(Shows, TitleBarMoveTest,
                         ::testing::Values(Shows::empty, Shows::grid, Shows::picture),
                         [](const auto& shown) { return nameOf(shown.param); });

}  // namespace
