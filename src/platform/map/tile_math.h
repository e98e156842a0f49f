// SPDX-License-Identifier: MIT
#pragma once

// Web Mercator arithmetic of raster map tiles: the zoom level that shows a span of metres across
// a width of points, the world position of a coordinate, and the tiles that cover a view; and
// whether a coordinate is a place on Earth at all, and its text. Pure functions; any thread.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/geometry/geometry.h"

namespace gm::platform {

struct GeoCoordinate {
    double latitude = 0;   // degrees, north positive
    double longitude = 0;  // degrees, east positive
    friend bool operator==(const GeoCoordinate&, const GeoCoordinate&) = default;
};

struct TileKey {
    int zoom = 0;
    std::int64_t x = 0;
    std::int64_t y = 0;
    friend auto operator<=>(const TileKey&, const TileKey&) = default;
};

// A latitude within ±90° and a longitude within ±180°, both finite numbers.
bool isOnGlobe(const GeoCoordinate& coordinate);
// "33.8650° S, 151.2100° W": four decimals, the hemispheres by letter. A coordinate off the
// globe is written as it stands ("999.0000° N"), however long.
std::string coordinateText(const GeoCoordinate& coordinate);

inline constexpr double kTileSide = 256;
// The zoom levels the tile server draws.
inline constexpr int kMinTileZoom = 0;
inline constexpr int kMaxTileZoom = 19;

// The largest whole zoom at which `widthPoints` points show at least `meters` metres.
int zoomForSpan(double meters, double widthPoints, double latitude);
// The coordinate's position in world pixels at a zoom (x to the east, y to the south).
Point worldPixel(const GeoCoordinate& coordinate, int zoom);
// The coordinate at a position in world pixels: the inverse of worldPixel. x wraps around the
// world; y is kept between the poles of the map.
GeoCoordinate coordinateAt(Point world, int zoom);

// A tile and where its top-left corner goes in a view (points, y growing downward).
struct PlacedTile {
    TileKey key;
    Point origin;
};
// The tiles covering a view of `size` centred on `center`; x wraps around the world, rows
// beyond the poles are left out.
std::vector<PlacedTile> tilesCovering(const GeoCoordinate& center, int zoom, Size size);

// The address of a tile from a template with {z}, {x} and {y}.
std::string tileUrl(const std::string& urlTemplate, const TileKey& key);

}  // namespace gm::platform
