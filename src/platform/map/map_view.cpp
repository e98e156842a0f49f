// SPDX-License-Identifier: MIT
#include "platform/map/map_view.h"

#include <QHostAddress>
#include <QUrl>
#include <cmath>

#include "platform/graphics/font.h"
#include "platform/map/tile_fetcher.h"

namespace gm::platform {
namespace {

// The grid drawn under the tiles and in their place when offline, in points.
constexpr double kGridStep = 32;
// Tiles kept in memory beyond those on screen are dropped past this count; so are the tiles
// that failed, which are asked for again once they come back into view.
constexpr std::size_t kMaxKeptTiles = 64;
// How many levels down a held tile may stand in for one still loading.
constexpr int kStandInLevels = 3;

// The remainder of a division, from 0 up to the divisor.
double wrapped(double value, double divisor) {
    // Rounding down rather than toward zero keeps the result non-negative for values left of zero:
    // -5 over 32 gives 27, where a plain remainder would give -5.
    return value - std::floor(value / divisor) * divisor;
}

// No name is looked up: besides localhost, only a literal address parses into a non-null
// QHostAddress, so any other host name is refused.
bool isLoopback(const QString& host) {
    if (host.compare("localhost", Qt::CaseInsensitive) == 0) return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

}  // namespace

std::string MapView::userAgent() {
    return "Glintmosaic/0.1 (desktop picture viewer; map of where a picture was taken)";
}

// Curly braces are not legal in a URL, so the template is filled in for tile 0/0/0 before the
// strict parse. An address carrying a user name or password is refused whatever its scheme.
bool MapView::isAllowedTileServer(const std::string& urlTemplate) {
    if (urlTemplate.find("{z}") == std::string::npos ||
        urlTemplate.find("{x}") == std::string::npos ||
        urlTemplate.find("{y}") == std::string::npos) {
        return false;
    }
    const QUrl url(QString::fromStdString(tileUrl(urlTemplate, {0, 0, 0})), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty()) return false;
    if (url.scheme() == "https") return true;
    return url.scheme() == "http" && isLoopback(url.host());
}

// The check reads the member, not the parameter, which has been moved from by then; _tileServer
// must therefore stay declared before _serverAllowed.
MapView::MapView(const Rect& frame, std::string tileServer)
    : View(frame),
      _tileServer(std::move(tileServer)),
      _serverAllowed(isAllowedTileServer(_tileServer)) {
    layer()->setDrawer([this](DrawingContext& context) { draw(context); });
}

// Defined here because the header only declares Fetcher, and the unique_ptr needs the complete
// type to destroy it.
MapView::~MapView() = default;

// One held tile is enough to count as online. While the first requests are still pending and none
// has failed, the view is not offline either.
bool MapView::isOffline() const {
    if (!_serverAllowed) return true;
    return _tiles.empty() && !_failed.empty();
}

void MapView::setRegion(const GeoCoordinate& center, double spanMeters) {
    // A place off the globe has no tiles: none is asked for, and the view shows nothing there.
    if (!isOnGlobe(center)) {
        _center.reset();
        // Done here because fetchVisible returns early without a centre and would leave the old
        // requests running.
        forgetUnseen({});
        viewChanged();
        return;
    }
    _center = center;
    _spanMeters = spanMeters;
    // The zoom itself is worked out in fetchVisible, since it depends on a width the view may not
    // have yet.
    _followsSpan = true;
    viewChanged();
}

void MapView::setPin(std::optional<GeoCoordinate> pin) {
    _pin = pin && isOnGlobe(*pin) ? pin : std::nullopt;
    layer()->setNeedsDisplay();
}

// A new size changes which tiles cover the view and, while the zoom follows the span, the zoom
// too.
void MapView::layout() {
    viewChanged();
}

Point MapView::centerWorld() const {
    return _center ? worldPixel(*_center, _zoom) : Point{};
}

void MapView::viewChanged() {
    fetchVisible();
    layer()->setNeedsDisplay();
}

// The zoom is set before the server check because the pin and grid are placed with it even when no
// tile may be fetched. With empty bounds nothing happens until a later layout.
void MapView::fetchVisible() {
    if (!_center || bounds().isEmpty()) return;
    if (_followsSpan) _zoom = zoomForSpan(_spanMeters, bounds().width(), _center->latitude);
    if (!_serverAllowed) return;
    if (!_fetcher) {
        _fetcher = std::make_unique<Fetcher>(
            [this](const TileKey& key, const Image& image) { tileArrived(key, image); },
            [this](const TileKey& key) { tileFailed(key); });
    }
    std::set<TileKey> visible;
    for (const auto& tile : tilesCovering(*_center, _zoom, bounds().size)) visible.insert(tile.key);
    forgetUnseen(visible);
    for (const TileKey& key : visible) {
        // A key is held, pending or failed, never two at once. A failed one is not asked for again
        // until forgetUnseen drops it, so redraws and pans do not repeat a failing request.
        if (_tiles.count(key) || _pending.count(key) || _failed.count(key)) continue;
        _pending.insert(key);
        ++_requestedCount;
        _fetcher->fetch(tileUrl(_tileServer, key), key);
    }
}

// Unseen requests are cancelled every time, but held and failed tiles go only past the limit, and
// then all unseen ones go: with 65 held and 12 of them visible, 53 are dropped. The fetcher is not
// null inside the loop, as keys become pending only after it is made.
void MapView::forgetUnseen(const std::set<TileKey>& visible) {
    for (auto it = _pending.begin(); it != _pending.end();) {
        if (visible.count(*it)) {
            ++it;
            continue;
        }
        _fetcher->cancel(*it);
        it = _pending.erase(it);
    }
    if (_tiles.size() > kMaxKeptTiles) {
        std::erase_if(_tiles, [&](const auto& entry) { return !visible.count(entry.first); });
    }
    if (_failed.size() > kMaxKeptTiles) {
        std::erase_if(_failed, [&](const TileKey& key) { return !visible.count(key); });
    }
}

void MapView::tileArrived(const TileKey& key, const Image& image) {
    _pending.erase(key);
    _tiles[key] = image;
    layer()->setNeedsDisplay();
}

void MapView::tileFailed(const TileKey& key) {
    _pending.erase(key);
    _failed.insert(key);
    // A first failure can turn the view offline, which changes the caption as well as the tiles.
    layer()->setNeedsDisplay();
}

void MapView::draw(DrawingContext& context) const {
    drawGrid(context);
    if (_center && !isOffline()) {
        for (const auto& tile : tilesCovering(*_center, _zoom, bounds().size)) {
            auto found = _tiles.find(tile.key);
            if (found == _tiles.end()) {
                drawFromLowerZoom(context, tile);
                continue;
            }
            context.drawImage(found->second, Rect(tile.origin, {kTileSide, kTileSide}),
                              ImageOrientation::upright);
        }
    }
    drawPin(context);
    drawCaption(context);
}

// Tries the nearest lower zoom first, as it is the least enlarged. For a tile at zoom 5, x 13, y
// 6, two levels up is zoom 3, x 3, y 1, drawn four tile sides wide. The wanted part is column 1,
// row 2 of it, so its origin lies one side left of and two above the tile's.
void MapView::drawFromLowerZoom(DrawingContext& context, const PlacedTile& tile) const {
    for (int up = 1; up <= kStandInLevels && tile.key.zoom - up >= kMinTileZoom; ++up) {
        const TileKey lower{tile.key.zoom - up, tile.key.x >> up, tile.key.y >> up};
        auto found = _tiles.find(lower);
        if (found == _tiles.end()) continue;
        const std::int64_t across = std::int64_t{1} << up;
        const double side = kTileSide * static_cast<double>(across);
        const Point origin{tile.origin.x - static_cast<double>(tile.key.x % across) * kTileSide,
                           tile.origin.y - static_cast<double>(tile.key.y % across) * kTileSide};
        // The clip keeps the enlarged image off neighbouring tiles, and must be undone before the
        // next tile is drawn.
        context.saveGState();
        context.clipToRect(Rect(tile.origin, {kTileSide, kTileSide}));
        context.drawImage(found->second, Rect(origin, {side, side}), ImageOrientation::upright);
        context.restoreGState();
        return;
    }
}

void MapView::drawGrid(DrawingContext& context) const {
    const Rect all = bounds();
    context.setFillColor({0.92, 0.92, 0.9, 1});
    context.fill(all);
    context.setFillColor({0.8, 0.8, 0.78, 1});
    // The lines stay on their places of the world, so that they follow a pan.
    const Point middle = centerWorld();
    // On whole points, so that they stay crisp.
    const double firstX = std::round(kGridStep - wrapped(middle.x - all.width() / 2, kGridStep));
    // With the middle at 500 and a height of 200, the top edge is at world 400, 16 past a grid
    // line, so the first line falls at 16, which is world 416.
    const double firstY = std::round(kGridStep - wrapped(middle.y - all.height() / 2, kGridStep));
    for (double x = firstX; x < all.width(); x += kGridStep)
        context.fill(Rect(x, 0, 1, all.height()));
    for (double y = firstY; y < all.height(); y += kGridStep)
        context.fill(Rect(0, y, all.width(), 1));
}

void MapView::drawPin(DrawingContext& context) const {
    if (!_pin || !_center) return;
    const Point middle = centerWorld();
    const Point at = worldPixel(*_pin, _zoom);
    // East and west go round the world: the pin is drawn on the nearer side.
    const double world = kTileSide * std::exp2(_zoom);
    // The offset lands between minus half a world and half a world. In a world 1024 wide, with the
    // pin at 1000 and the middle at 10, 990 becomes -34: just left of the middle.
    const double dx = wrapped(at.x - middle.x + world / 2, world) - world / 2;
    const Point p{dx + bounds().width() / 2, at.y - middle.y + bounds().height() / 2};
    // A round head above the point with a stem down to it (y grows downward here).
    context.setFillColor({0.25, 0.25, 0.25, 1});
    // The stem ends exactly at the place, and the white disc drawn next covers its top two points.
    // The red disc shares the white one's centre, leaving a rim two points wide.
    context.fill(Rect(p.x - 1, p.y - 12, 2, 12));
    context.setFillColor({1, 1, 1, 1});
    context.fillEllipse(Rect(p.x - 8, p.y - 26, 16, 16));
    context.setFillColor({0.86, 0.16, 0.16, 1});
    context.fillEllipse(Rect(p.x - 6, p.y - 24, 12, 12));
}

void MapView::drawCaption(DrawingContext& context) const {
    const Font font = Font::system(10);
    std::string text = kAttribution;
    // Coordinates replace the attribution only when offline with a place to name, the pin before
    // the centre.
    if (isOffline() && (_pin || _center)) {
        text = coordinateText(_pin ? *_pin : *_center);
    }
    const Size size = font.measure(text);
    const Rect box(bounds().width() - size.width - 8, bounds().height() - size.height - 4,
                   size.width + 8, size.height + 4);
    context.setFillColor({1, 1, 1, 0.75});
    context.fill(box);
    context.setFillColor({0.1, 0.1, 0.1, 1});
    // The text is placed by its baseline, hence the descent taken off above the two points of
    // bottom padding.
    context.drawText(text, {box.minX() + 4, box.maxY() - 2 - font.descent()}, font);
}

}  // namespace gm::platform
