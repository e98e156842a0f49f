// SPDX-License-Identifier: MIT
// The map view against a tile server on the loopback interface started by the test: the tiles
// it asks for, its User-Agent, the tiles it draws, tiles it refuses, and its offline grid.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>
#include <set>

#include "platform/dispatch/dispatch.h"
#include "platform/layers/layer_renderer.h"
#include "platform/map/map_view.h"
#include "platform/map/tile_math.h"

using namespace gm::platform;

namespace {

// Answers GET /<z>/<x>/<y>.png with a PNG tile of `side` pixels, coloured by the tile's x.
class TileServer {
  public:
    explicit TileServer(int side = 256) : _side(side) {
        _server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&_server, &QTcpServer::newConnection, [this] { accept(); });
    }
    std::string urlTemplate() const {
        return "http://127.0.0.1:" + std::to_string(_server.serverPort()) + "/{z}/{x}/{y}.png";
    }
    std::vector<std::string> paths;
    std::set<std::string> userAgents;

    static QColor colourOf(int x) { return x % 2 ? QColor(200, 40, 40) : QColor(40, 40, 200); }

  private:
    void accept() {
        while (QTcpSocket* socket = _server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, [this, socket] { answer(socket); });
        }
    }
    void answer(QTcpSocket* socket) {
        _requests[socket] += socket->readAll();
        const QByteArray& request = _requests[socket];
        if (!request.contains("\r\n\r\n")) return;
        const QList<QByteArray> lines = request.split('\n');
        const QByteArray path = lines.front().split(' ').value(1);
        paths.push_back(path.toStdString());
        for (const auto& line : lines) {
            if (line.toLower().startsWith("user-agent:"))
                userAgents.insert(line.mid(11).trimmed().toStdString());
        }
        const QList<QByteArray> parts = path.split('/');
        QImage tile(_side, _side, QImage::Format_RGB32);
        tile.fill(colourOf(parts.value(2).toInt()));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        tile.save(&buffer, "PNG");
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\n");
        socket->write("Content-Length: " + QByteArray::number(png.size()) + "\r\n\r\n" + png);
        socket->disconnectFromHost();
    }

    QTcpServer _server;
    int _side;
    std::map<QTcpSocket*, QByteArray> _requests;
};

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
    for (const auto& tile : expected) {
        wanted.insert("/" + std::to_string(tile.key.zoom) + "/" + std::to_string(tile.key.x) + "/" +
                      std::to_string(tile.key.y) + ".png");
    }
    EXPECT_EQ(std::set<std::string>(server.paths.begin(), server.paths.end()), wanted);
    EXPECT_EQ(server.paths.size(), wanted.size());
    EXPECT_EQ(server.userAgents, std::set<std::string>{MapView::userAgent()});
    EXPECT_FALSE(map->isOffline());
    // The top-left corner shows the tile under it, in its colour.
    const Image image = renderLayerTree(*map->layer(), {300, 150}, 1, Orientation::flipped);
    keep(image, "map-online.png");
    const QColor colour = TileServer::colourOf(static_cast<int>(expected.front().key.x));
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
    EXPECT_TRUE(map->requestedTiles().empty());
    const Image image = renderLayerTree(*map->layer(), {300, 150}, 1, Orientation::flipped);
    keep(image, "map-offline.png");
    // Neutral grid: a light background crossed by slightly darker lines every 32 points.
    const std::uint32_t background = image.pixel(10, 10);
    const std::uint32_t line = image.pixel(32, 10);
    EXPECT_GT(background & 0xff, line & 0xff);
    // The pin's red head sits just above the centre.
    const std::uint32_t pin = image.pixel(150, 57);
    EXPECT_GT(static_cast<int>((pin >> 16) & 0xff), 180);
    EXPECT_LT(static_cast<int>(pin & 0xff), 80);
}

}  // namespace
