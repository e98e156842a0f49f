// SPDX-License-Identifier: MIT
// The map view against a tile server on the loopback interface started by the test: the tiles
// it asks for, its User-Agent, the tiles it draws, tiles it refuses, and its offline grid; and
// in a shown window, panned and zoomed by drags, wheels, pinches and double clicks that go no
// further than the map, asking only for the tiles of the view on screen.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <algorithm>
#include <functional>
#include <limits>
#include <set>

#include "platform/dispatch/dispatch.h"
#include "platform/graphics/image_file.h"
#include "platform/layers/layer_renderer.h"
#include "platform/map/map_view.h"
#include "platform/map/tile_math.h"
#include "platform/views/view_snapshot.h"
#include "platform/windows/window.h"
#include "support/pointer_driver.h"
#include "support/tile_server.h"

using namespace gm::platform;
using gm::testing::at;
using gm::testing::PointerDriver;
using gm::testing::TileServer;

namespace {

const GeoCoordinate kSydneyWest{-33.865, -151.21};

// Keeps a render for review by eye, beside the test program.
void keep(const Image& image, const char* name) {
    QDir().mkpath("screenshots");
    QImage(image.bits(), image.width(), image.height(), image.bytesPerRow(),
           QImage::Format_ARGB32_Premultiplied)
        .save(QString("screenshots/") + name);
}

TEST(TileMath, ZoomPositionsAndCoverage) {
    EXPECT_EQ(zoomForSpan(5000, 300, 0), 13);
    EXPECT_EQ(zoomForSpan(0, 300, 0), 0);
    const Point origin = worldPixel({0, 0}, 0);
    EXPECT_DOUBLE_EQ(origin.x, 128);
    EXPECT_NEAR(origin.y, 128, 1e-9);
    const auto tiles = tilesCovering({0, 0}, 1, {256, 256});
    ASSERT_EQ(tiles.size(), 4u);
    EXPECT_EQ(tiles.front().key, (TileKey{1, 0, 0}));
    EXPECT_EQ(tiles.front().origin, (Point{-128, -128}));
    EXPECT_EQ(tileUrl("https://t/{z}/{x}/{y}.png", {3, 4, 5}), "https://t/3/4/5.png");
}

TEST(TileMath, OnlyPlacesOnTheGlobeAndTheTextOfAnyCoordinate) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        GeoCoordinate coordinate;
        bool onGlobe;
        const char* text;
    } cases[] = {
        {{90, 180}, true, "90.0000\u00B0 N, 180.0000\u00B0 E"},
        {{-90, -180}, true, "90.0000\u00B0 S, 180.0000\u00B0 W"},
        {{90.00001, 0}, false, "90.0000\u00B0 N, 0.0000\u00B0 E"},
        {{0, -180.00001}, false, "0.0000\u00B0 N, 180.0000\u00B0 W"},
        {{999, -999}, false, "999.0000\u00B0 N, 999.0000\u00B0 W"},
        {{-4294967295.0, 0}, false, "4294967295.0000\u00B0 S, 0.0000\u00B0 E"},
        {{nan, 0}, false, nullptr},
        {{0, infinity}, false, "0.0000\u00B0 N, inf\u00B0 E"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isOnGlobe(c.coordinate), c.onGlobe) << c.coordinate.latitude;
        if (c.text) {
            EXPECT_EQ(coordinateText(c.coordinate), c.text);
        }
    }
    // Written whole, however many digits.
    EXPECT_EQ(coordinateText({1e300, 0}).find("\u00B0"), 301u + 5u);
}

TEST(MapView, APlaceOffTheGlobeAsksForNoTileAndHasNoPin) {
    TileServer server;
    auto map = std::make_shared<MapView>(Rect(0, 0, 300, 150), server.urlTemplate());
    const GeoCoordinate offGlobe{999, -999};
    map->setPin(offGlobe);
    map->setRegion(offGlobe, 5000);
    EXPECT_FALSE(map->pin());
    EXPECT_FALSE(map->center());
    EXPECT_EQ(map->requestedTileCount(), 0u);
    // A place on the globe afterwards is shown as ever.
    map->setRegion(kSydneyWest, 5000);
    EXPECT_GT(map->requestedTileCount(), 0u);
}

TEST(MapView, OnlyHttpsOrLoopbackServersAreAllowed) {
    struct Case {
        const char* url;
        bool allowed;
    } cases[] = {
        {MapView::kDefaultTileServer, true},
        {"http://127.0.0.1:8080/{z}/{x}/{y}.png", true},
        {"http://localhost/{z}/{x}/{y}.png", true},
        {"http://tile.example.org/{z}/{x}/{y}.png", false},
        {"ftp://tile.example.org/{z}/{x}/{y}.png", false},
        {"https://tile.example.org/{z}/{x}.png", false},
        {"https://user:secret@tile.example.org/{z}/{x}/{y}.png", false},
        {"not a tile server", false},
    };
    for (const auto& c : cases) EXPECT_EQ(MapView::isAllowedTileServer(c.url), c.allowed) << c.url;
}

TEST(MapView, RequestsTheTilesAroundThePlaceAndDrawsThem) {
    TileServer server;
    auto map = std::make_shared<MapView>(Rect(0, 0, 300, 150), server.urlTemplate());
    map->setPin(kSydneyWest);
    map->setRegion(kSydneyWest, 5000);
    const int zoom = zoomForSpan(5000, 300, kSydneyWest.latitude);
    EXPECT_EQ(map->zoom(), zoom);
    const auto expected = tilesCovering(kSydneyWest, zoom, {300, 150});
    ASSERT_TRUE(runMainUntil([&] { return map->loadedTileCount() == expected.size(); }, 30));
    std::set<std::string> wanted;
    for (const auto& tile : expected) wanted.insert(TileServer::path(zoom, tile.key.x, tile.key.y));
    EXPECT_EQ(std::set<std::string>(server.paths.begin(), server.paths.end()), wanted);
    EXPECT_EQ(server.paths.size(), wanted.size());
    EXPECT_EQ(server.userAgents, std::set<std::string>{MapView::userAgent()});
    EXPECT_FALSE(map->isOffline());
    // The top-left corner shows the tile under it, in its colour.
    const Image image = renderLayerTree(*map->layer(), {300, 150}, 1, Orientation::flipped);
    keep(image, "map-online.png");
    const QColor colour = TileServer::colourOf(zoom, expected.front().key.x);
    const std::uint32_t corner = image.pixel(1, 1);
    EXPECT_EQ(static_cast<int>((corner >> 16) & 0xff), colour.red());
    EXPECT_EQ(static_cast<int>(corner & 0xff), colour.blue());
}

TEST(MapView, TilesOfAnotherSizeAreRefusedAndTheGridShows) {
    TileServer server(512);
    auto map = std::make_shared<MapView>(Rect(0, 0, 300, 150), server.urlTemplate());
    map->setRegion(kSydneyWest, 5000);
    ASSERT_TRUE(runMainUntil([&] { return map->pendingTileCount() == 0; }, 30));
    EXPECT_EQ(map->loadedTileCount(), 0u);
    EXPECT_TRUE(map->isOffline());
}

TEST(MapView, OfflineItDrawsAGridWithThePinAndTheCoordinates) {
    auto map = std::make_shared<MapView>(Rect(0, 0, 300, 150), "not a tile server");
    map->setPin(kSydneyWest);
    map->setRegion(kSydneyWest, 5000);
    EXPECT_TRUE(map->isOffline());
    EXPECT_EQ(map->requestedTileCount(), 0u);
    const Image image = renderLayerTree(*map->layer(), {300, 150}, 1, Orientation::flipped);
    keep(image, "map-offline.png");
    // Neutral grid: a light background crossed by slightly darker lines every 32 points.
    std::vector<int> lines;
    for (int x = 0; x < 64; ++x) {
        if ((image.pixel(x, 10) & 0xff) < (image.pixel(x + 1, 10) & 0xff)) lines.push_back(x);
    }
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1] - lines[0], 32);
    // The pin's red head sits just above the centre.
    const std::uint32_t pin = image.pixel(150, 57);
    EXPECT_GT(static_cast<int>((pin >> 16) & 0xff), 180);
    EXPECT_LT(static_cast<int>(pin & 0xff), 80);
}

// The place under a point of the map (its points, y downward), and where a place is.
GeoCoordinate placeAt(const MapView& map, Point p) {
    const Point middle = worldPixel(*map.center(), map.zoom());
    return coordinateAt(
        {middle.x + p.x - map.bounds().width() / 2, middle.y + p.y - map.bounds().height() / 2},
        map.zoom());
}
Point pointOf(const MapView& map, const GeoCoordinate& place) {
    const Point middle = worldPixel(*map.center(), map.zoom());
    const Point at = worldPixel(place, map.zoom());
    return {at.x - middle.x + map.bounds().width() / 2,
            at.y - middle.y + map.bounds().height() / 2};
}

// The view behind the map, counting the pointer events that come through to it.
class Behind : public View {
  public:
    using View::View;
    void mouseDown(const Event&) override { ++events; }
    void mouseDragged(const Event&) override { ++events; }
    void mouseUp(const Event&) override { ++events; }
    void scrollWheel(const Event&) override { ++events; }
    void magnifyWithEvent(const Event&) override { ++events; }
    int events = 0;
};

class MapInWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window->setContentView(behind);
        behind->addSubview(map);
        window->makeKeyAndOrderFront();
        map->setPin(kSydneyWest);
        map->setRegion(kSydneyWest, 5000);
        PointerDriver::settle();
    }
    void TearDown() override { window->close(); }

    // Whether every tile of the view on screen has come.
    bool showsItsTiles() const {
        for (const auto& tile : tilesCovering(*map->center(), map->zoom(), map->bounds().size)) {
            const std::string path = TileServer::path(tile.key.zoom, tile.key.x, tile.key.y);
            if (std::find(server.paths.begin(), server.paths.end(), path) == server.paths.end())
                return false;
        }
        return map->pendingTileCount() == 0;
    }

    TileServer server;
    std::shared_ptr<Window> window = std::make_shared<Window>(Rect(50, 50, 400, 300));
    std::shared_ptr<Behind> behind = std::make_shared<Behind>(Rect(0, 0, 400, 300));
    std::shared_ptr<MapView> map =
        std::make_shared<MapView>(Rect(50, 100, 300, 150), server.urlTemplate());
    PointerDriver pointer;
};

// A drag and a touchpad's scroll move the place under the pointer along with it, at the same
// zoom; nothing reaches the view behind.
TEST_F(MapInWindowTest, ADragOrATouchpadScrollPansTheMap) {
    const int zoom = map->zoom();
    const GeoCoordinate dragged = placeAt(*map, {100, 60});
    pointer.drag(at(*map, Point{100, 60}), at(*map, Point{160, 90}), 5);
    EXPECT_EQ(map->zoom(), zoom);
    EXPECT_NEAR(pointOf(*map, dragged).x, 160, 1e-6);
    EXPECT_NEAR(pointOf(*map, dragged).y, 90, 1e-6);
    const GeoCoordinate scrolled = placeAt(*map, {150, 75});
    pointer.touchpadScroll(at(*map, Point{150, 75}), -30, 20);
    EXPECT_NEAR(pointOf(*map, scrolled).x, 120, 1e-6);
    EXPECT_NEAR(pointOf(*map, scrolled).y, 95, 1e-6);
    EXPECT_EQ(behind->events, 0);
    ASSERT_TRUE(runMainUntil([&] { return showsItsTiles(); }, 30));
}

// The wheel, a pinch and a double click zoom by whole levels, keeping the place under the
// pointer where it is, and the new view's tiles are fetched; nothing reaches the view behind.
TEST_F(MapInWindowTest, TheWheelAPinchAndADoubleClickZoomAboutThePointer) {
    struct Case {
        const char* what;
        Point place;
        std::function<void(const gm::testing::Spot&)> act;
        int levels;
    };
    const Case cases[] = {
        {"a wheel notch away from the user",
         {60, 40},
         [&](const auto& spot) { pointer.wheel(spot, 0, 1); },
         1},
        {"two notches toward the user",
         {250, 120},
         [&](const auto& spot) { pointer.wheel(spot, 0, -2); },
         -2},
        {"half a notch, twice",
         {200, 30},
         [&](const auto& spot) {
             pointer.wheel(spot, 0, 0.5);
             pointer.wheel(spot, 0, 0.5);
         },
         1},
        {"fingers spread", {120, 100}, [&](const auto& spot) { pointer.pinch(spot, 1.0); }, 1},
        {"fingers pinched", {40, 20}, [&](const auto& spot) { pointer.pinch(spot, -0.5); }, -1},
        {"a double click", {220, 50}, [&](const auto& spot) { pointer.doubleClick(spot); }, 1},
    };
    for (const Case& c : cases) {
        const int zoom = map->zoom();
        const GeoCoordinate place = placeAt(*map, c.place);
        c.act(at(*map, c.place));
        EXPECT_EQ(map->zoom(), zoom + c.levels) << c.what;
        EXPECT_NEAR(pointOf(*map, place).x, c.place.x, 1e-6) << c.what;
        EXPECT_NEAR(pointOf(*map, place).y, c.place.y, 1e-6) << c.what;
        EXPECT_TRUE(runMainUntil([&] { return showsItsTiles(); }, 30)) << c.what;
    }
    EXPECT_EQ(behind->events, 0);
    writePng(renderView(*map, 1), "screenshots/map-zoomed-about-the-pointer.png");
}

// The levels stop at the tile server's: a notch past the deepest or the widest does nothing.
TEST_F(MapInWindowTest, ZoomStopsAtTheServersLevels) {
    map->zoomAbout({150, 75}, 100);
    EXPECT_EQ(map->zoom(), kMaxTileZoom);
    pointer.wheel(at(*map), 0, 1);
    EXPECT_EQ(map->zoom(), kMaxTileZoom);
    map->zoomAbout({150, 75}, -100);
    EXPECT_EQ(map->zoom(), kMinTileZoom);
    pointer.wheel(at(*map), 0, -1);
    EXPECT_EQ(map->zoom(), kMinTileZoom);
}

// Zoomed before its tiles came, the map gives up the requests of the view it left and waits
// only for the tiles on screen; panning far, it keeps a bounded number of tiles.
TEST(MapView, AsksOnlyForTheTilesOfTheViewOnScreen) {
    TileServer server;
    server.hold();
    auto map = std::make_shared<MapView>(Rect(0, 0, 300, 150), server.urlTemplate());
    map->setRegion(kSydneyWest, 5000);
    const auto visiblePaths = [&] {
        std::set<std::string> paths;
        for (const auto& tile : tilesCovering(*map->center(), map->zoom(), {300, 150}))
            paths.insert(TileServer::path(tile.key.zoom, tile.key.x, tile.key.y));
        return paths;
    };
    ASSERT_TRUE(runMainUntil([&] { return server.waitingPaths() == visiblePaths(); }, 30));
    for (int i = 0; i < 3; ++i) map->zoomAbout({40, 30}, 1);
    EXPECT_EQ(map->pendingTileCount(), visiblePaths().size());
    ASSERT_TRUE(runMainUntil([&] { return server.waitingPaths() == visiblePaths(); }, 30));
    server.release();
    ASSERT_TRUE(runMainUntil([&] { return map->pendingTileCount() == 0; }, 30));
    EXPECT_EQ(map->loadedTileCount(), visiblePaths().size());

    for (int i = 0; i < 40; ++i) {
        map->panBy({-300, 0});
        ASSERT_TRUE(runMainUntil([&] { return map->pendingTileCount() == 0; }, 30));
    }
    EXPECT_LE(map->loadedTileCount(), 64u + visiblePaths().size());
    EXPECT_FALSE(map->isOffline());
}

// Zoomed in, the map shows the tiles it has of the level below, enlarged, until the new
// level's tiles come.
TEST(MapView, TheLevelBelowStandsInUntilTheNewTilesCome) {
    TileServer server;
    auto map = std::make_shared<MapView>(Rect(0, 0, 300, 150), server.urlTemplate());
    map->setRegion(kSydneyWest, 5000);
    ASSERT_TRUE(runMainUntil([&] { return map->pendingTileCount() == 0; }, 30));
    const int zoom = map->zoom();
    const auto colourAt = [&](int x, int y) {
        const Image image = renderLayerTree(*map->layer(), {300, 150}, 1, Orientation::flipped);
        return QColor::fromRgb(image.pixel(x, y)).rgb() & 0xffffff;
    };
    const auto colourOfTileAt = [&](int level, double x, double y) {
        const GeoCoordinate place = placeAt(*map, {x, y});
        const auto column = static_cast<long long>(worldPixel(place, level).x / kTileSide);
        return TileServer::colourOf(level, column).rgb() & 0xffffff;
    };
    server.hold();
    map->zoomAbout({150, 75}, 1);
    EXPECT_EQ(colourAt(20, 20), colourOfTileAt(zoom, 20, 20));
    server.release();
    ASSERT_TRUE(runMainUntil([&] { return map->pendingTileCount() == 0; }, 30));
    EXPECT_EQ(colourAt(20, 20), colourOfTileAt(zoom + 1, 20, 20));
}

}  // namespace
