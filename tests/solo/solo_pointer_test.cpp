// SPDX-License-Identifier: MIT
// The solo view in a shown window, driven at places on screen: the inspector dragged by its
// table, the inspector's map panned and zoomed in place of the panel and the picture, and the
// wheel panning a zoomed picture.

#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/config.h"
#include "imaging/image_fixtures.h"
#include "imaging/image_ref_pool.h"
#include "imaging/work_queue.h"
#include "platform/dispatch/dispatch.h"
#include "platform/graphics/image_file.h"
#include "platform/views/view_snapshot.h"
#include "platform/windows/window.h"
#include "solo/picture_inspector.h"
#include "solo/satellite_placement.h"
#include "solo/solo_fakes.h"
#include "solo/solo_fixtures.h"
#include "solo/solo_view.h"
#include "support/pointer_driver.h"
#include "support/tile_server.h"
#include "widgets/table/table_view.h"

using namespace gm::solo;
using gm::platform::Point;
using gm::platform::Rect;
using gm::testing::at;
using gm::testing::PointerDriver;
namespace fx = gm::imaging::testing;

namespace {

class SoloPointerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        gm::foundation::Config::shared().set(std::string("not a tile server"), "mapTileServer");
        view->setHost(host);
        host->config->setSoloInspectorPosition(0);
        window->setContentView(view);
        window->makeKeyAndOrderFront();
        PointerDriver::settle();
    }
    void TearDown() override {
        window->close();
        gm::platform::runMainUntil(
            [] {
                return gm::imaging::WorkQueue::shared().runningPool().empty() &&
                       gm::imaging::WorkQueue::shared().waitingPool().empty();
            },
            30);
        host->config->setSoloInspectorPosition(0);
    }
    void show(const std::string& path) {
        std::optional<bool> answer;
        view->show(gm::imaging::ImageRefPool::getIfPicture(path), nullptr,
                   [&](bool ok) { answer = ok; });
        ASSERT_TRUE(gm::platform::runMainUntil([&] { return answer.has_value(); }, 30));
        PointerDriver::settle();
    }

    std::shared_ptr<gm::platform::Window> window =
        std::make_shared<gm::platform::Window>(Rect(50, 50, 1000, 800));
    std::shared_ptr<SoloView> view = SoloView::make(Rect(0, 0, 1000, 800));
    std::shared_ptr<gm::solo::testing::FakeHost> host =
        std::make_shared<gm::solo::testing::FakeHost>();
    PointerDriver pointer;
};

// Dragged by a row of its table (outside the texts, which select by mouse), the panel follows the
// pointer from the press on, and the drop is stored as the panel's new place.
TEST_F(SoloPointerTest, ADragStartedOnTheInspectorTableMovesThePanelAndStoresTheDrop) {
    show(fx::fixture("plain.jpg"));
    view->showInspector();
    const auto panel = view->picInspector();
    ASSERT_TRUE(panel);
    PointerDriver::settle();
    const Rect start = panel->frame();
    const auto& table = *panel->tableView();
    ASSERT_FALSE(table.rows().empty());
    const Rect row = table.rowAt(0)->frame();
    // In the row's left inset, beside the label's selectable text.
    const auto from = at(table, Point{row.minX() + 4, row.midY()});
    // 400 points left and 500 down on screen: to the bottom.
    pointer.drag(from, {from.surface, from.x - 400, from.y + 500}, 5);
    EXPECT_EQ(panel->frame().minX(), start.minX() - 400);
    EXPECT_EQ(panel->frame().minY(), start.minY() - 500);
    EXPECT_NE(host->config->soloInspectorPosition(), 0);
    EXPECT_EQ(host->config->soloInspectorPosition(), dropCode(panel->frame(), {1000, 800}));
    EXPECT_EQ(host->config->soloInspectorPosition() % 10, 2);  // dropped at the bottom
    // The next placement keeps it at the bottom instead of snapping it back to the top.
    view->placeInspector();
    EXPECT_EQ(panel->frame().minY(), 10);
}

// Over the inspector's map, a drag pans the map and leaves the panel where it is, and the wheel
// and a pinch zoom the map, not the picture behind.
TEST_F(SoloPointerTest, TheInspectorsMapTakesTheDragWheelAndPinchOverIt) {
    gm::testing::TileServer server;
    gm::foundation::Config::shared().set(server.urlTemplate(), "mapTileServer");
    show(fx::fixture("exif-south-west.jpg"));
    view->setZoom(ZoomAnchor::center, 30);
    ASSERT_TRUE(view->isOverflow());
    view->showInspector();
    const auto panel = view->picInspector();
    ASSERT_TRUE(panel && panel->mapView());
    const auto map = panel->mapView();
    PointerDriver::settle();
    const Rect start = panel->frame();
    const Rect picture = view->imageFrame();
    const auto centre = *map->center();
    const int zoom = map->zoom();

    pointer.drag(at(*map), at(*map, Point{map->bounds().midX() - 80, map->bounds().midY() + 40}));
    EXPECT_EQ(panel->frame(), start);
    EXPECT_EQ(host->config->soloInspectorPosition(), 0);
    EXPECT_GT(map->center()->longitude, centre.longitude);  // the map moved west: east comes in
    EXPECT_GT(map->center()->latitude, centre.latitude);    // and south: north comes in

    pointer.wheel(at(*map, Point{40, 40}), 0, 1);
    EXPECT_EQ(map->zoom(), zoom + 1);
    pointer.pinch(at(*map, Point{40, 40}), 1.0);
    EXPECT_EQ(map->zoom(), zoom + 2);
    EXPECT_EQ(view->imageFrame(), picture);
    EXPECT_EQ(panel->frame(), start);
    ASSERT_TRUE(gm::platform::runMainUntil(
        [&] { return map->pendingTileCount() == 0 && map->loadedTileCount() > 0; }, 30));
    PointerDriver::settle();
    const std::string shots = std::string(GM_TEST_BINARY_DIR) + "/screenshots/solo";
    std::filesystem::create_directories(shots);
    gm::platform::writePng(gm::platform::renderView(*view, 1), shots + "/inspector-map-moved.png");
}

// A wheel notch pans a zoomed picture by the desktop's lines per notch (three here) of 20 points,
// as in the other scrolling views; a touchpad pans by its own points.
TEST_F(SoloPointerTest, AWheelNotchPansAZoomedPictureByTheDesktopsLines) {
    show(gm::solo::testing::soloFixture("large.jpg"));
    view->setZoom(ZoomAnchor::center, 1);
    ASSERT_TRUE(view->isOverflow());
    const Rect start = view->imageFrame();
    pointer.wheel(at(*view), 0, -1);  // one notch toward the user: the picture moves up
    EXPECT_EQ(view->imageFrame().minY(), start.minY() + 60);
    pointer.wheel(at(*view), -2, 0);
    EXPECT_EQ(view->imageFrame().minX(), start.minX() - 120);
    pointer.touchpadScroll(at(*view), 0, 5);
    EXPECT_EQ(view->imageFrame().minY(), start.minY() + 60 - 5);
}

// A pinch at a place of the picture zooms in or out about that place: the point of the picture
// under the fingers stays under them.
TEST_F(SoloPointerTest, APinchZoomsAboutItsPlace) {
    show(gm::solo::testing::soloFixture("large.jpg"));
    const Point place{300, 500};  // in the view, y up
    const auto underPlace = [&] {
        const Rect f = view->imageFrame();
        return Point{(place.x - f.minX()) / f.width(), (place.y - f.minY()) / f.height()};
    };
    struct Step {
        double magnification;
        bool grows;
    };
    for (const Step step : {Step{0.8, true}, Step{-0.3, false}}) {
        const double before = view->currentRatio();
        const Point fraction = underPlace();
        pointer.pinch(at(*view, place), step.magnification);
        EXPECT_EQ(view->currentRatio() > before, step.grows) << step.magnification;
        EXPECT_NE(view->currentRatio(), before) << step.magnification;
        EXPECT_NEAR(underPlace().x, fraction.x, 0.002) << step.magnification;
        EXPECT_NEAR(underPlace().y, fraction.y, 0.002) << step.magnification;
    }
    pointer.pinch(at(*view, place), 0.8);
    const std::string shots = std::string(GM_TEST_BINARY_DIR) + "/screenshots/solo";
    std::filesystem::create_directories(shots);
    gm::platform::writePng(gm::platform::renderView(*view, 1), shots + "/pinched-in.png");
}

}  // namespace
