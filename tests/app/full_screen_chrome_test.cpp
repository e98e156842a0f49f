// SPDX-License-Identifier: MIT
// A picture window that the window system puts in full screen and back, as a window manager does
// for its own key binding or for another program setting the window's state: in full screen the
// title bar, with its buttons and the toolbar, shows while the pointer is in the top strip and
// lies over the content; leaving full screen, by the window system or by Esc, brings back the
// chrome of what the window shows.

#include <gtest/gtest.h>

#include <QWindow>

#include "app/picture_body.h"
#include "app_test_support.h"
#include "platform/windows/window_host.h"
#include "sources/scanner_pool.h"
#include "support/pointer_driver.h"

using namespace gm::app;
using namespace gm::app::testing;
using gm::foundation::ScannerSortKey;
using gm::platform::Point;
using gm::testing::at;
using gm::testing::PointerDriver;

namespace {

class FullScreenChromeTest : public ::testing::TestWithParam<Shows> {
  protected:
    void SetUp() override {
        window.setFrame({300, 150, 600, 400});
        showSettled(window, GetParam(), list, picture(picturePaths(folder, 3)[0]));
    }

    // The state comes from the window system's side, not from the program's own request.
    void setStateBySystem(Qt::WindowState state) {
        QWindow* surface = window.host()->windowHandle();
        ASSERT_NE(surface, nullptr);
        surface->setWindowState(state);
        for (int i = 0; i < 100 && window.isFullScreen() != (state == Qt::WindowFullScreen); ++i) {
            PointerDriver::settle(10);
        }
        ASSERT_EQ(window.isFullScreen(), state == Qt::WindowFullScreen);
        PointerDriver::settle(20);
    }

    // Takes the pointer to a height of the window, in points below its top edge.
    void pointerBelowTop(double depth) {
        const auto size = window.frame().size;
        pointer.warp(at(window, Point{size.width / 2, size.height - depth}));
    }

    bool chromeShown() const {
        return !window.isTitleBarHidden() && window.toolBar() && !window.toolBar()->isHidden();
    }

    WindowFixture fixture;
    PictureWindow& window = *fixture.window;
    std::string folder = pictureFolder("fullscreen", 3);
    gm::sources::ScannerPtr list = gm::sources::ScannerPool::listScanner(
        picturePaths(folder, 3), nullptr, ScannerSortKey::name);
    PointerDriver pointer;
};

TEST_P(FullScreenChromeTest, TheTopStripRevealsTheChromeOverTheContent) {
    pointerBelowTop(200);
    setStateBySystem(Qt::WindowFullScreen);
    struct Case {
        double depth;  // points below the top edge
        bool shown;
    };
    for (const Case c : {Case{10, true}, Case{300, false}, Case{45, true}, Case{60, false}}) {
        pointerBelowTop(c.depth);
        EXPECT_EQ(chromeShown(), c.shown) << "pointer " << c.depth << " points below the top";
        EXPECT_EQ(window.titleBarOverlap(), 0) << "pointer " << c.depth << " points below the top";
    }
}

TEST_P(FullScreenChromeTest, LeavingFullScreenBringsBackTheNormalChrome) {
    // A grid keeps its title bar and toolbar shown; a picture alone shows them over the top.
    const bool shownAwayFromTheTop = GetParam() == Shows::grid;
    for (const bool byEsc : {false, true}) {
        setStateBySystem(Qt::WindowFullScreen);
        pointerBelowTop(300);
        ASSERT_FALSE(chromeShown());
        if (byEsc) {
            pointer.keys("Esc", window.host()->windowHandle());
            for (int i = 0; i < 100 && window.isFullScreen(); ++i) PointerDriver::settle(10);
            ASSERT_FALSE(window.isFullScreen()) << "Esc leaves full screen";
        } else {
            setStateBySystem(Qt::WindowNoState);
        }
        pointerBelowTop(window.frame().height() / 2);
        EXPECT_EQ(chromeShown(), shownAwayFromTheTop) << (byEsc ? "by Esc" : "by the system");
        pointerBelowTop(10);
        EXPECT_TRUE(chromeShown()) << (byEsc ? "by Esc" : "by the system");
        EXPECT_GT(window.titleBarOverlap(), 0) << (byEsc ? "by Esc" : "by the system");
        EXPECT_TRUE(window.isVisible());
    }
}

INSTANTIATE_TEST_SUITE_P(Shows, FullScreenChromeTest,
                         ::testing::Values(Shows::picture, Shows::grid),
                         [](const auto& shown) { return nameOf(shown.param); });

}  // namespace
