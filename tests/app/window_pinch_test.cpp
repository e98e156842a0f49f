// SPDX-License-Identifier: MIT
// Touchpad pinches over a shown picture window, driven as Qt reports them: over a picture the
// picture zooms, over the grid the window itself grows or shrinks about its centre.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "app/picture_body.h"
#include "app/picture_window_content_view.h"
#include "app_test_support.h"
#include "platform/dispatch/dispatch.h"
#include "platform/graphics/image_file.h"
#include "platform/views/view_snapshot.h"
#include "solo/solo_view.h"
#include "sources/scanner_pool.h"
#include "support/pointer_driver.h"

using namespace gm::app;
using namespace gm::app::testing;
using gm::foundation::AnimateFlags;
using gm::foundation::DisplayMode;
using gm::platform::Rect;
using gm::testing::at;
using gm::testing::PointerDriver;

namespace {

// The window is on screen and settled before each test body runs, since the pinches are delivered
// to a shown window. Members are built in the order declared, and window and body both come from
// fixture, so fixture has to stay first.
class WindowPinchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window.setFrame({100, 100, 400, 300});
        window.makeKeyAndOrderFront();
        PointerDriver::settle();
    }
    void TearDown() override {
        // Closed and settled while the fixture and the pointer driver still exist, before the
        // members are destroyed.
        window.close();
        settle();
    }

    WindowFixture fixture;
    PictureWindow& window = *fixture.window;
    std::shared_ptr<PictureBody> body = fixture.window->picBody();
    std::string folder = pictureFolder("pinch", 3, 400, 300);
    gm::sources::ScannerPtr list = gm::sources::ScannerPool::listScanner(
        picturePaths(folder, 3), nullptr, gm::foundation::ScannerSortKey::name);
    PointerDriver pointer;
};

TEST_F(WindowPinchTest, APinchOverTheGridResizesTheWindowAboutItsCentre) {
    window.show(list, nullptr, DisplayMode::adaptive, {}, AnimateFlags::none);
    // Set again after show, so that the pinches start from this size whatever show made of the
    // frame.
    window.setFrame({100, 100, 400, 300});
    PointerDriver::settle();
    ASSERT_TRUE(fixture.grid());
    const auto columns = fixture.grid()->columns;
    struct Step {
        double magnification;
        bool grows;
    };
    // The second step starts from the frame the first one left, so the pinch in acts on a window
    // already grown.
    for (const Step step : {Step{0.25, true}, Step{-0.3, false}}) {
        const Rect before = window.frame();
        pointer.pinch(at(*body), step.magnification);
        const Rect after = window.frame();
        EXPECT_EQ(after.width() > before.width(), step.grows) << step.magnification;
        EXPECT_EQ(after.height() > before.height(), step.grows) << step.magnification;
        // The comparison above also holds for a width that did not change when a shrink is
        // expected; this rules that out.
        EXPECT_NE(after.width(), before.width()) << step.magnification;
        // A window growing from 400 to 500 with its left edge held would move its middle by 50,
        // far beyond the 2 allowed here.
        EXPECT_NEAR(after.midX(), before.midX(), 2) << step.magnification;
        EXPECT_NEAR(after.midY(), before.midY(), 2) << step.magnification;
    }
    // Had the pinch gone to the grid's own zoom, the column count could differ from the one read
    // before both steps.
    EXPECT_EQ(fixture.grid()->columns, columns) << "the grid keeps its columns";
    // For review by eye: the window before and after a pinch out over its grid.
    const std::string shots = std::string(GM_TEST_BINARY_DIR) + "/screenshots/app";
    std::filesystem::create_directories(shots);
    // A flat colour makes the extent of the grid's view visible in the screenshots.
    fixture.grid()->view()->layer()->setBackgroundColor(gm::platform::Color{0.45, 0.5, 0.55, 1});
    const auto keep = [&](const std::string& name) {
        // Scale 1 gives one pixel for each point, so the two files differ in size as the window
        // does.
        gm::platform::writePng(gm::platform::renderView(*window.content(), 1),
                               shots + "/" + name + ".png");
    };
    keep("grid-before-pinch");
    pointer.pinch(at(*body), 0.4);
    keep("grid-pinched-out");
}

TEST_F(WindowPinchTest, APinchOverAPictureZoomsThePicture) {
    window.show(list, picture(picturePaths(folder, 3)[0]), DisplayMode::solo, {},
                AnimateFlags::none);
    // Asked for only after show, which puts the body in solo mode.
    const auto solo = body->soloView();
    ASSERT_TRUE(solo);
    // The picture loads while the main loop runs, so the test waits for it, up to 30 seconds;
    // before that there is no settled ratio to compare with.
    ASSERT_TRUE(gm::platform::runMainUntil([&] { return solo->isLoaded(); }, 30));
    PointerDriver::settle();
    const double before = solo->currentRatio();
    pointer.pinch(at(*solo), 0.5);
    EXPECT_GT(solo->currentRatio(), before);
    // A zoomRatio of 0 stands for a picture fitted to its view, so a zoom by hand has to leave
    // another value.
    EXPECT_NE(solo->zoomRatio(), 0) << "no longer fitted";
}

}  // namespace
