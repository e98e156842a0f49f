// SPDX-License-Identifier: MIT
#include "platform/map/tile_math.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace gm::platform {
namespace {

// Metres per pixel at zoom 0 on the equator.
constexpr double kEquatorMetersPerPixel = 156543.03392;
// The square map ends at this latitude: worldPixel gives y = 0 here and the full side at its
// negative.
constexpr double kMaxLatitude = 85.05112878;

// The search goes on behind the inserted text, so a replacement that contains `what` is not
// replaced again. `what` must not be empty, as it would match forever.
void replaceAll(std::string& text, const std::string& what, const std::string& with) {
    for (auto at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
    }
}

std::string degreesText(double value, char positive, char negative) {
    const char* pattern = "%.4f\u00B0 %c";
    const char hemisphere = value < 0 ? negative : positive;
    // Measured first: a number far off the globe has hundreds of digits.
    const int length = std::snprintf(nullptr, 0, pattern, std::abs(value), hemisphere);
    if (length <= 0) return {};
    // One character more than measured, for the NUL that snprintf writes and pop_back then
    // removes.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), pattern, std::abs(value), hemisphere);
    text.pop_back();
    return text;
}

}  // namespace

bool isOnGlobe(const GeoCoordinate& c) {
    // Written so that a NaN, which compares false, is off the globe.
    return std::abs(c.latitude) <= 90 && std::abs(c.longitude) <= 180;
}

std::string coordinateText(const GeoCoordinate& c) {
    return degreesText(c.latitude, 'N', 'S') + ", " + degreesText(c.longitude, 'E', 'W');
}

// For 1000 metres on 256 points at the equator the logarithm is about 15.29, so the zoom is 15,
// where 256 points show about 1223 metres; zoom 16 would show only half of that.
int zoomForSpan(double meters, double widthPoints, double latitude) {
    // Negated comparisons also catch NaN.
    if (!(meters > 0) || !(widthPoints > 0)) return 0;
    const double cosine =
        std::cos(std::clamp(latitude, -kMaxLatitude, kMaxLatitude) * std::numbers::pi / 180);
    const double zoom = std::log2(kEquatorMetersPerPixel * cosine * widthPoints / meters);
    // A NaN latitude or an infinite span ends here, since converting a non-finite number to int is
    // undefined.
    if (!std::isfinite(zoom)) return 0;
    return std::clamp(static_cast<int>(std::floor(zoom)), 0, kMaxTileZoom);
}

// The world is a square of 256 * 2^zoom pixels: at zoom 1 it is 512 wide, and latitude 0,
// longitude 0 lies at (256, 256). The latitude is clamped because the formula runs off to infinity
// at the poles. The longitude is not wrapped.
Point worldPixel(const GeoCoordinate& c, int zoom) {
    const double scale = kTileSide * std::exp2(zoom);
    const double lat = std::clamp(c.latitude, -kMaxLatitude, kMaxLatitude) * std::numbers::pi / 180;
    const double x = (c.longitude + 180) / 360 * scale;
    const double y =
        (1 - std::log(std::tan(lat) + 1 / std::cos(lat)) / std::numbers::pi) / 2 * scale;
    return {x, y};
}

GeoCoordinate coordinateAt(Point world, int zoom) {
    const double scale = kTileSide * std::exp2(zoom);
    // Taking off the floor leaves a fraction from 0 up to 1, for negative positions too: at zoom
    // 0, x = -64 gives -0.25 + 1 = 0.75, which is longitude 90.
    const double x = world.x / scale - std::floor(world.x / scale);
    const double y = std::clamp(world.y / scale, 0.0, 1.0);
    const double latitude =
        std::atan(std::sinh(std::numbers::pi * (1 - 2 * y))) * 180 / std::numbers::pi;
    return {std::clamp(latitude, -kMaxLatitude, kMaxLatitude), x * 360 - 180};
}

// At zoom 1, a 256 x 256 view centred on (0, 0) has its left and top at 128, so columns and rows 0
// and 1 are placed at -128 and 128: four tiles, row by row.
std::vector<PlacedTile> tilesCovering(const GeoCoordinate& center, int zoom, Size size) {
    const Point middle = worldPixel(center, zoom);
    const double left = middle.x - size.width / 2;
    const double top = middle.y - size.height / 2;
    const auto count = static_cast<std::int64_t>(std::exp2(zoom));
    std::vector<PlacedTile> tiles;
    const auto firstX = static_cast<std::int64_t>(std::floor(left / kTileSide));
    const auto firstY = static_cast<std::int64_t>(std::floor(top / kTileSide));
    for (auto ty = firstY; ty * kTileSide < top + size.height; ++ty) {
        if (ty < 0 || ty >= count) continue;
        for (auto tx = firstX; tx * kTileSide < left + size.width; ++tx) {
            // The remainder of a negative number is negative in C++, hence the second step: with 4
            // columns, -1 becomes 3. The origin keeps the unwrapped column, so a view wider than
            // the world gets the same key several times at different places.
            const std::int64_t wrapped = ((tx % count) + count) % count;
            tiles.push_back({{zoom, wrapped, ty},
                             {static_cast<double>(tx) * kTileSide - left,
                              static_cast<double>(ty) * kTileSide - top}});
        }
    }
    return tiles;
}

std::string tileUrl(const std::string& urlTemplate, const TileKey& key) {
    std::string url = urlTemplate;
    replaceAll(url, "{z}", std::to_string(key.zoom));
    replaceAll(url, "{x}", std::to_string(key.x));
    replaceAll(url, "{y}", std::to_string(key.y));
    return url;
}

}  // namespace gm::platform
