// SPDX-License-Identifier: MIT
// A shown picture window keeps the chrome of the active window for as long as it is the active
// one: across a pin and an unpin, for which the window system makes a new window of it, and
// through an error bounce, whose animation takes the keys for its run. A window frozen for a
// swap flies as its content alone, without its title bar or window buttons, even once another
// window has become the active one.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include "app/picture_body.h"
#include "app_test_support.h"
#include "platform/graphics/image_qt.h"
#include "sources/scanner_pool.h"
#include "support/pointer_driver.h"

using namespace gm::app;
using namespace gm::app::testing;
using gm::foundation::AnimateFlags;
using gm::foundation::ScannerSortKey;
using gm::platform::Point;
using gm::platform::WindowLevel;
using gm::testing::at;
using gm::testing::PointerDriver;

namespace {

class ActiveChromeTest : public ::testing::TestWithParam<Shows> {
  protected:
    void SetUp() override {
        window.setFrame({300, 150, 600, 400});
        showSettled(window, GetParam(), list, picture(picturePaths(folder, 3)[0]));
        ASSERT_TRUE(becomesKey(window));
        pointerInTheMiddle();
    }

    static bool becomesKey(const gm::platform::Window& w) {
        for (int i = 0; i < 100 && !w.isKeyWindow(); ++i) PointerDriver::settle(10);
        PointerDriver::settle(20);
        return w.isKeyWindow();
    }

    void pointerInTheMiddle() {
        const auto size = window.frame().size;
        pointer.warp(at(window, Point{size.width / 2, size.height / 2}));
    }

    // What an active window shows with the pointer in its middle: a grid and an empty window
    // their title bar with the toolbar, a picture alone nothing.
    bool showsTheActiveChrome() const {
        const bool titleBar = !window.isTitleBarHidden();
        const bool toolBar = titleBar && window.toolBar() && !window.toolBar()->isHidden();
        if (GetParam() == Shows::picture) return !titleBar;
        return titleBar && toolBar;
    }

    WindowFixture fixture;
    PictureWindow& window = *fixture.window;
    std::string folder = pictureFolder("activechrome", 3);
    gm::sources::ScannerPtr list = gm::sources::ScannerPool::listScanner(
        picturePaths(folder, 3), nullptr, ScannerSortKey::name);
    PointerDriver pointer;
};

TEST_P(ActiveChromeTest, PinningAndUnpinningKeepTheActiveChrome) {
    ASSERT_TRUE(showsTheActiveChrome());
    for (const WindowLevel level : {WindowLevel::floating, WindowLevel::normal}) {
        const char* name = level == WindowLevel::floating ? "pinned" : "unpinned";
        window.setLevel(level);
        EXPECT_TRUE(becomesKey(window)) << name;
        PointerDriver::settle(100);
        pointerInTheMiddle();
        EXPECT_TRUE(showsTheActiveChrome()) << name;
        EXPECT_EQ(window.level(), level) << name;
    }
}

TEST_P(ActiveChromeTest, AnErrorBounceKeepsTheActiveChrome) {
    ASSERT_TRUE(showsTheActiveChrome());
    window.promptErrorAndBounce(AnimateFlags::up, std::nullopt, std::string("No Previous!"));
    // Looks through the half second of the bounce and after it.
    for (int look = 0; look < 8; ++look) {
        PointerDriver::settle(80);
        EXPECT_TRUE(showsTheActiveChrome()) << "after " << (look + 1) * 80 << " ms";
    }
}

TEST_P(ActiveChromeTest, AWindowFrozenForASwapFliesWithoutItsTitleBar) {
    // The new window of a swap becomes the active one; the old window, frozen, is told so later.
    auto other = std::make_shared<gm::platform::Window>(gm::platform::Rect{50, 50, 200, 200});
    window.prepareSwapSnapshot();
    EXPECT_TRUE(window.isTitleBarHidden());
    other->makeKeyAndOrderFront();
    ASSERT_TRUE(becomesKey(*other));
    const auto size = window.frame().size;
    pointer.warp(at(window, Point{size.width / 2, size.height - 10}));
    EXPECT_TRUE(window.isTitleBarHidden()) << "the pointer over the frozen window's top";
    // The still picture shows none of the window buttons at the top left.
    const QImage& still =
        gm::platform::ImageAccess::toQImage(window.contentView()->layer()->contents());
    ASSERT_FALSE(still.isNull());
    const double scale = still.width() / size.width;
    int buttonPixels = 0;
    for (int y = 0; y < int(PictureWindow::kTitleBarHeight * scale); ++y) {
        for (int x = 0; x < int(80 * scale); ++x) {
            const QColor c = still.pixelColor(x, y);
            // The close, minimise and zoom dots: saturated red, amber and green.
            if (c.saturation() > 150 && c.value() > 150) ++buttonPixels;
        }
    }
    EXPECT_EQ(buttonPixels, 0);
    other->close();
}

INSTANTIATE_TEST_SUITE_P(Shows, ActiveChromeTest,
                         ::testing::Values(Shows::empty, Shows::grid, Shows::picture),
                         [](const auto& shown) { return nameOf(shown.param); });

}  // namespace
