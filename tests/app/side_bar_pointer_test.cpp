// SPDX-License-Identifier: MIT
// A picture window with the real side bar, shown and driven at places on screen: the header
// buttons under the title bar, the width drag beside the list, and the title bar's own buttons.

#include <gtest/gtest.h>

#include "app/navigation_adapter.h"
#include "app/picture_body.h"
#include "app/title_bar_view.h"
#include "app_test_support.h"
#include "platform/dispatch/dispatch.h"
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

// Beside the list, whose scroll bar lies in the right-edge strip, a drag there still widens the
// bar and the window, and the release stores the width.
TEST_F(SideBarPointerTest, TheWidthDragWorksBesideTheList) {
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

// The title bar's own dots answer over the side bar, and its empty part is no control.
TEST_F(SideBarPointerTest, TheTitleBarsCloseDotClosesTheWindow) {
    const auto& titleBar = *window.titleBarView();
    const Rect dot = titleBar.buttonRect(0);
    pointer.click(at(titleBar, Point{dot.midX(), dot.midY()}));
    PointerDriver::settle(20);
    EXPECT_FALSE(window.isVisible());
}

}  // namespace
