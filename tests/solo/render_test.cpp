// SPDX-License-Identifier: MIT
// The solo view's pixels, rendered offscreen: a picture at fit, at 1:1 with the mini-map, a
// transparent PNG over the grid, the broken face, and the inspector with its rows and offline
// map. Each render is also written as a PNG under the build folder for review by eye.

#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/config.h"
#include "icons/png_file.h"
#include "imaging/image_fixtures.h"
#include "imaging/image_ref_pool.h"
#include "imaging/work_queue.h"
#include "platform/dispatch/dispatch.h"
#include "platform/views/view_snapshot.h"
#include "solo/image_layer.h"
#include "solo/picture_inspector.h"
#include "solo/solo_fakes.h"
#include "solo/solo_fixtures.h"
#include "solo/solo_view.h"

using namespace gm::solo;
using gm::platform::Image;
using gm::platform::Rect;
using gm::solo::testing::soloFixture;
namespace fx = gm::imaging::testing;

namespace {

std::string screenshotPath(const std::string& name) {
    const std::filesystem::path folder =
        std::filesystem::path(GM_TEST_BINARY_DIR) / "screenshots" / "solo";
    std::filesystem::create_directories(folder);
    return (folder / (name + ".png")).string();
}

Image render(const gm::platform::View& view, const std::string& name) {
    Image image = gm::platform::renderView(view, 1);
    EXPECT_TRUE(gm::icons::tools::writePng(image, screenshotPath(name)));
    return image;
}

int red(std::uint32_t argb) {
    return static_cast<int>((argb >> 16) & 0xff);
}
int green(std::uint32_t argb) {
    return static_cast<int>((argb >> 8) & 0xff);
}
int blue(std::uint32_t argb) {
    return static_cast<int>(argb & 0xff);
}
int alpha(std::uint32_t argb) {
    return static_cast<int>(argb >> 24);
}

class RenderTest : public ::testing::Test {
  protected:
    void TearDown() override {
        gm::platform::runMainUntil(
            [] {
                return gm::imaging::WorkQueue::shared().runningPool().empty() &&
                       gm::imaging::WorkQueue::shared().waitingPool().empty();
            },
            30);
    }
    std::shared_ptr<SoloView> showIn(Rect frame, const std::string& path) {
        auto view = SoloView::make(frame);
        view->setHost(host);
        std::optional<bool> answer;
        view->show(gm::imaging::ImageRefPool::getIfPicture(path), nullptr,
                   [&](bool ok) { answer = ok; });
        EXPECT_TRUE(gm::platform::runMainUntil([&] { return answer.has_value(); }, 30));
        return view;
    }
    std::shared_ptr<gm::solo::testing::FakeHost> host =
        std::make_shared<gm::solo::testing::FakeHost>();
};

TEST_F(RenderTest, APictureAtFit) {
    auto view = showIn({0, 0, 900, 600}, soloFixture("large.jpg"));
    const Image image = render(*view, "fit");
    // 1600 x 1200 fitted into 900 x 600: 800 x 600 with 50-point margins.
    EXPECT_EQ(alpha(image.pixel(20, 300)), 0);
    EXPECT_EQ(alpha(image.pixel(880, 300)), 0);
    const auto centre = image.pixel(450, 300);
    EXPECT_GT(red(centre), 200);
    EXPECT_LT(green(centre), 60);
    EXPECT_EQ(alpha(image.pixel(60, 10)), 255);
}

TEST_F(RenderTest, OneToOneWithTheMiniMap) {
    auto view = showIn({0, 0, 900, 600}, soloFixture("large.jpg"));
    view->setZoom(ZoomAnchor::center, 1);
    ASSERT_TRUE(view->overviewLayer());
    const Image image = render(*view, "one-to-one-mini-map");
    // The mini-map: 80 x 60 at 10 from the right and 40 from the top. Its edge is dimmed, its
    // middle (the part on screen) is not; the picture around it is at full strength.
    const auto dimmed = image.pixel(900 - 10 - 78, 40 + 2);
    const auto around = image.pixel(900 - 10 - 78, 40 - 5);
    EXPECT_LT(red(dimmed) + green(dimmed) + blue(dimmed),
              red(around) + green(around) + blue(around));
    // At 1:1 the picture fills the view: no transparent pixel at the corners.
    EXPECT_EQ(alpha(image.pixel(1, 1)), 255);
    EXPECT_EQ(alpha(image.pixel(898, 598)), 255);
}

TEST_F(RenderTest, ATransparentPngOverTheGrid) {
    auto view = showIn({0, 0, 600, 400}, soloFixture("transparent.png"));
    ASSERT_TRUE(view->transparencyGrid());
    const Image image = render(*view, "transparent-over-grid");
    // The 300 x 200 picture sits at (150, 100); its transparent corner shows the grid's light
    // squares, its middle the opaque blue square.
    const auto corner = image.pixel(155, 105);
    EXPECT_EQ(alpha(corner), 255);
    EXPECT_GT(red(corner), 190);
    const auto middle = image.pixel(300, 200);
    EXPECT_GT(blue(middle), 200);
    EXPECT_LT(red(middle), 60);
    // Two neighbouring squares differ: one white, one grey.
    EXPECT_NE(image.pixel(155, 105), image.pixel(175, 105));
    EXPECT_EQ(alpha(image.pixel(50, 50)), 0);
}

TEST_F(RenderTest, TheBrokenFace) {
    auto view = showIn({0, 0, 600, 400}, fx::fixture("huge-claim.png"));
    ASSERT_TRUE(view->isBad());
    const Image image = render(*view, "broken-face");
    int drawn = 0;
    for (int y = 100; y < 300; y += 4) {
        for (int x = 200; x < 400; x += 4) drawn += alpha(image.pixel(x, y)) > 0 ? 1 : 0;
    }
    EXPECT_GT(drawn, 50);
    EXPECT_EQ(alpha(image.pixel(100, 200)), 0);
}

TEST_F(RenderTest, TheInspectorWithItsRowsAndAnOfflineMap) {
    // No network in tests: an address that is not allowed keeps the map on its offline grid.
    gm::foundation::Config::shared().set(std::string("not a tile server"), "mapTileServer");
    host->config->setSoloInspectorPosition(0);
    auto view = showIn({0, 0, 900, 700}, fx::fixture("exif-south-west.jpg"));
    view->showInspector();
    auto panel = view->picInspector();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(panel->mapView());
    EXPECT_TRUE(panel->mapView()->isOffline());
    EXPECT_EQ(panel->frame().maxX(), 890);
    EXPECT_EQ(panel->frame().maxY(), 660);
    render(*view, "inspector");
    view->hideInspector();
}

}  // namespace
