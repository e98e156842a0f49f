// SPDX-License-Identifier: MIT
// A picture window with the real side bar, shown and driven at places on screen: the header
// buttons under the title bar, the width drag and the scroll bar beside the list, the title
// bar's own buttons, the toolbar over a picture beside the bar, and a card dragged out of the
// grid.

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolTip>

#include "app/navigation_adapter.h"
#include "app/picture_body.h"
#include "app/title_bar_view.h"
#include "app_test_support.h"
#include "platform/dispatch/dispatch.h"
#include "platform/views/view_host.h"
#include "sources/scanner_pool.h"
#include "support/pointer_driver.h"
#include "thumbnails/picture_navigation.h"
#include "thumbnails/thumbnail_scroll_view.h"

using namespace gm::app;
using namespace gm::app::testing;
using gm::foundation::AnimateFlags;
using gm::foundation::DisplayMode;
using gm::foundation::ScannerSortKey;
using gm::platform::Point;
using gm::platform::Rect;
using gm::testing::at;
using gm::testing::PointerDriver;
using gm::testing::Spot;
using gm::widgets::Button;

namespace {

class SideBarPointerTest : public ::testing::Test {
  protected:
    SideBarPointerTest() { setNavigationMaker(NavigationAdapter::make); }
    ~SideBarPointerTest() override { setNavigationMaker(nullptr); }

    void SetUp() override {
        window.setFrame({300, 150, 600, 400});
        window.show(list, nullptr, DisplayMode::adaptive, {}, AnimateFlags::none);
        window.showNavigation(nullptr);
        window.makeKeyAndOrderFront();
        // The title bar shows over the top of the content, side bar included.
        window.setTitleBarAutoHidden(false);
        window.setTitleBarHidden(false);
        PointerDriver::settle(50);
        bar = std::dynamic_pointer_cast<gm::thumbnails::PictureNavigation>(window.picNav()->view());
        ASSERT_TRUE(bar);
        ASSERT_FALSE(window.isTitleBarHidden());
    }

    // Shows the picture alone and waits until it has loaded and the window has fitted it: no
    // later resize moves what lies at the window's edges.
    void showAlone(const std::string& path) {
        window.show(list, picture(path), DisplayMode::solo, {}, AnimateFlags::none);
        settle();
        for (Rect before; before != window.frame();) {
            before = window.frame();
            PointerDriver::settle(100);
        }
    }

    WindowFixture fixture;
    PictureWindow& window = *fixture.window;
    std::string folder = pictureFolder("sidebar", 30);
    gm::sources::ScannerPtr list = gm::sources::ScannerPool::listScanner(
        picturePaths(folder, 30), nullptr, ScannerSortKey::name);
    std::shared_ptr<gm::thumbnails::PictureNavigation> bar;
    PointerDriver pointer;
};

TEST_F(SideBarPointerTest, TheHeaderButtonsUnderTheTitleBarTakeTheirClicks) {
    const auto& titleBar = *window.titleBarView();
    const Rect favorite =
        bar->favoriteBtn()->convertRectToView(bar->favoriteBtn()->bounds(), nullptr);
    ASSERT_TRUE(titleBar.frame().intersects(favorite)) << "the button lies under the title bar";
    pointer.click(at(*bar->favoriteBtn()));
    EXPECT_TRUE(bar->showedFavorite());
    pointer.click(at(*bar->styleBtn()));
    EXPECT_EQ(bar->styleFlag(), 1);
    pointer.click(at(*bar->styleBtn()));
    EXPECT_EQ(bar->styleFlag(), 2);
    pointer.click(at(*bar->closeBtn()));
    EXPECT_EQ(fixture.owner->navigationHides, 1);
}

// The title bar lies over the header, yet its buttons answer the pointer themselves: the hover
// look and the tool tip while it rests there, the base look again once it leaves, also after a
// click.
TEST_F(SideBarPointerTest, TheHeaderButtonsUnderTheTitleBarHoverAndShowTheirTips) {
    const auto away = at(*bar->thumbScroll());
    const auto& favorite = *bar->favoriteBtn();
    const auto base = favorite.labelLayer()->backgroundColor();
    pointer.move(away);
    pointer.move(at(favorite));
    EXPECT_EQ(favorite.labelLayer()->backgroundColor(), Button::defaultHoverStyle().background);
    PointerDriver::settle(1200);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_TRUE(QToolTip::text().contains("Favorite")) << QToolTip::text().toStdString();
    pointer.move(away);
    EXPECT_EQ(favorite.labelLayer()->backgroundColor(), base);
    QToolTip::hideText();

    const auto& style = *bar->styleBtn();
    const auto flag = bar->styleFlag();
    pointer.click(at(style));
    EXPECT_NE(bar->styleFlag(), flag);
    pointer.move(away);
    EXPECT_EQ(style.labelLayer()->backgroundColor(), base);
}

// Beside the list, whose scroll bar lies in the right-edge strip, a drag there still widens the
// bar and the window, and the release stores the width.
TEST_F(SideBarPointerTest, TheWidthDragWorksBesideTheList) {
    // The window leaves the screen room on its right to widen into.
    const Rect screen = window.screenFrame();
    window.setFrame({screen.minX(), window.frame().y(), 600, window.frame().height()});
    PointerDriver::settle(50);
    const Rect listFrame = bar->thumbScroll()->frame();
    const double width = bar->frame().width();
    const auto from = at(*bar, Point{width - 4, listFrame.midY()});
    pointer.drag(from, {from.surface, from.x + 60, from.y}, 3);
    // The bar's edge follows the pointer, pressed 4 points inside it.
    EXPECT_EQ(bar->frame().width(), width - 4 + 60);
    EXPECT_EQ(fixture.owner->config().navbarWidth(), width - 4 + 60);
}

// A wheel over the strip still scrolls the list beneath it.
TEST_F(SideBarPointerTest, TheWheelOverTheWidthStripScrollsTheList) {
    PointerDriver::settle(300);  // the list's delayed reloads and reveals are over
    const Rect listFrame = bar->thumbScroll()->frame();
    const auto strip = at(*bar, Point{bar->frame().width() - 4, listFrame.midY()});
    const double before = bar->thumbScroll()->scrollOffset().y;
    // Toward the end of the list, or back toward its start when it shows its end already.
    const bool atEnd = before > 0;
    pointer.wheel(strip, 0, atEnd ? 3 : -3);
    const double after = bar->thumbScroll()->scrollOffset().y;
    EXPECT_NE(after, before);
    EXPECT_EQ(after < before, atEnd);
}

// The list's scroll bar lies beside the width strip: dragging its knob scrolls the list and
// leaves the bar's width alone.
TEST_F(SideBarPointerTest, TheListsScrollBarDragsBesideTheWidthStrip) {
    PointerDriver::settle(300);  // the list's delayed reloads and reveals are over
    auto& listView = *bar->thumbScroll();
    listView.scrollTo(std::nullopt, 0, false);
    auto* scroller = static_cast<QWidget*>(listView.host())->findChild<QScrollBar*>();
    ASSERT_TRUE(scroller && scroller->isVisible()) << "the list overflows";
    QStyleOptionSlider option;
    option.initFrom(scroller);
    option.orientation = Qt::Vertical;
    option.minimum = scroller->minimum();
    option.maximum = scroller->maximum();
    option.sliderPosition = scroller->sliderPosition();
    option.sliderValue = scroller->value();
    option.pageStep = scroller->pageStep();
    const QRect knob = scroller->style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                         QStyle::SC_ScrollBarSlider, scroller);
    const QPointF middle = scroller->mapTo(scroller->window(), QPointF(knob.center()));
    const Spot from{scroller->window()->windowHandle(), middle.x(), middle.y()};
    const double width = bar->frame().width();
    const double before = listView.scrollOffset().y;
    pointer.drag(from, {from.surface, from.x, from.y + 60}, 3);
    EXPECT_GT(listView.scrollOffset().y, before);
    EXPECT_EQ(bar->frame().width(), width);
}

// The title bar's own dots answer over the side bar, and its empty part is no control.
TEST_F(SideBarPointerTest, TheTitleBarsCloseDotClosesTheWindow) {
    const auto& titleBar = *window.titleBarView();
    const Rect dot = titleBar.buttonRect(0);
    pointer.click(at(titleBar, Point{dot.midX(), dot.midY()}));
    PointerDriver::settle(20);
    EXPECT_FALSE(window.isVisible());
}

// Over a picture beside the side bar the toolbar shows while the pointer is in the window's
// top 50 points: also when it comes in over the title bar.
TEST_F(SideBarPointerTest, TheToolBarOverAPictureShowsAsThePointerEntersOverTheTitleBar) {
    const auto paths = picturePaths(folder, 30);
    showAlone(paths[0]);
    ASSERT_TRUE(window.picBody()->soloView()->isLoaded());
    ASSERT_TRUE(window.toolBarAutoHidden());
    ASSERT_TRUE(window.toolBar());
    const auto& body = *window.picBody();
    const double top = body.bounds().height();
    pointer.warp(at(body, Point{body.bounds().midX(), top + 40}));  // above the window
    EXPECT_TRUE(window.toolBar()->isHidden());
    pointer.warp(at(body, Point{body.bounds().midX(), top - 17}));
    EXPECT_FALSE(window.toolBar()->isHidden());
    pointer.warp(at(body, Point{body.bounds().midX(), top + 40}));
}

// Beside the side bar the toolbar over a picture hides while the pointer is away: a step made
// meanwhile, in the active window or in one that another window has taken the keys from, shows
// in the title as the pointer brings the bar back, and after the window is active again.
TEST_F(SideBarPointerTest, TheTitleNamesTheSteppedToPictureWhenTheToolBarComesBack) {
    const auto paths = picturePaths(folder, 30);
    showAlone(paths[0]);
    const auto& body = *window.picBody();
    const auto spot = [&](double dy) {
        return at(body, Point{body.bounds().midX(), body.bounds().height() + dy});
    };
    pointer.warp(spot(-17));
    ASSERT_TRUE(window.toolBar() && !window.toolBar()->isHidden());
    ASSERT_NE(window.toolBar()->titleLayer()->string().find(paths[0]), std::string::npos);
    auto other = std::make_shared<gm::platform::Window>(Rect{50, 50, 200, 200});
    // Gives the window the keys and waits until it holds them.
    const auto makeKey = [](gm::platform::Window& keyed) {
        keyed.makeKeyAndOrderFront();
        for (int i = 0; i < 100 && !keyed.isKeyWindow(); ++i) PointerDriver::settle(10);
        return keyed.isKeyWindow();
    };
    struct Case {
        const char* name;
        bool otherActive;     // another window has the keys while the picture is stepped
        bool activateBefore;  // this window is active again before the pointer comes back
    };
    const Case cases[] = {
        {"in the active window", false, false},
        {"while another window is active", true, false},
        {"then active again", true, true},
    };
    std::size_t index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++index;
        pointer.warp(at(body));  // over the picture: the bar hides
        if (c.otherActive) {
            ASSERT_TRUE(makeKey(*other));
        }
        ASSERT_TRUE(window.toolBar()->isHidden());
        showAlone(paths[index]);
        ASSERT_EQ(window.picBody()->soloView()->imageRef()->path(), paths[index]);
        if (c.activateBefore) {
            ASSERT_TRUE(makeKey(window));
            PointerDriver::settle(50);
        }
        pointer.warp(spot(-17));
        ASSERT_FALSE(window.toolBar()->isHidden());
        const std::string expected = "(" + std::to_string(index + 1) + "/30)  " + paths[index];
        EXPECT_EQ(window.toolBar()->titleLayer()->string(), expected);
        EXPECT_EQ(window.toolBar()->titleUrl(), paths[index]);
    }
    other->close();
}

// A card dragged out of the grid takes its file along and leaves the window where it was, also
// when a busy program sees the drag's first move only once the pointer is far from the card.
TEST_F(SideBarPointerTest, ACardDraggedOutOfTheGridDoesNotMoveTheWindow) {
    const auto paths = picturePaths(folder, 30);
    auto& grid = *fixture.grid();
    GridCard card;
    card.url = paths[0];
    card.thumbRect = Rect{40, 60, 120, 120};
    grid.pressed = card;
    const Rect frame = window.frame();
    const auto from = at(*window.picBody(), Point{100, 120});
    const auto onBar = at(*bar->thumbScroll());
    for (const bool firstMoveNearby : {true, false}) {
        SCOPED_TRACE(firstMoveNearby ? "a short first move" : "one move onto the side bar");
        pointer.move(from);
        pointer.press(from);
        if (firstMoveNearby)
            pointer.move({from.surface, from.x + 10, from.y}, gm::testing::MouseButton::left);
        pointer.move(onBar, gm::testing::MouseButton::left);
        pointer.release(onBar);
        EXPECT_EQ(window.frame(), frame);
        window.setFrame(frame);
        PointerDriver::settle(50);
    }
}

}  // namespace
