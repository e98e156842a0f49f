// SPDX-License-Identifier: MIT
#pragma once

// A small map: raster tiles of an OpenStreetMap tile server around a centre, with a pin and the
// tile server's attribution. Tiles are fetched over HTTPS (plain HTTP only to a loopback host)
// with the program's User-Agent, through a disk cache, and only while the view shows a region.
// Tile bytes are size-limited and must decode as 256 x 256 images. Offline, or with a server
// address that is not allowed, it draws a neutral grid with the pin and the coordinates.
// Flipped (y grows downward). Main thread only.

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/graphics/image.h"
#include "platform/map/tile_math.h"
#include "platform/views/view.h"

namespace gm::platform {

class MapView : public View {
  public:
    static constexpr const char* kDefaultTileServer =
        "https://tile.openstreetmap.org/{z}/{x}/{y}.png";
    static constexpr const char* kAttribution = "\u00A9 OpenStreetMap contributors";
    // The most bytes a tile may have.
    static constexpr std::size_t kMaxTileBytes = 1 << 20;

    static std::string userAgent();
    // A template with {z}, {x} and {y} whose scheme is https, or http to a loopback address.
    static bool isAllowedTileServer(const std::string& urlTemplate);

    MapView(const Rect& frame, std::string tileServer);
    ~MapView() override;

    bool isFlipped() const override { return true; }
    // Centres the map on a coordinate, showing at least `spanMeters` across, and fetches the
    // tiles it needs.
    void setRegion(const GeoCoordinate& center, double spanMeters);
    void setPin(std::optional<GeoCoordinate> pin);
    const std::optional<GeoCoordinate>& pin() const { return _pin; }
    const std::optional<GeoCoordinate>& center() const { return _center; }
    int zoom() const { return _zoom; }
    // No tile could be had: the grid shows instead.
    bool isOffline() const;
    // Every tile asked of the server so far, in order.
    const std::vector<TileKey>& requestedTiles() const { return _requested; }
    std::size_t loadedTileCount() const { return _tiles.size(); }
    std::size_t pendingTileCount() const { return _pending.size(); }

    void layout() override;

    struct Fetcher;  // the network side (platform only)

  private:
    void fetchVisible();
    void tileArrived(const TileKey& key, const Image& image);
    void tileFailed(const TileKey& key);
    void draw(DrawingContext& context) const;
    void drawGrid(DrawingContext& context) const;
    void drawPin(DrawingContext& context) const;
    void drawCaption(DrawingContext& context) const;

    std::string _tileServer;
    bool _serverAllowed;
    std::unique_ptr<Fetcher> _fetcher;
    std::optional<GeoCoordinate> _center;
    std::optional<GeoCoordinate> _pin;
    double _spanMeters = 5000;
    int _zoom = 0;
    std::map<TileKey, Image> _tiles;
    std::set<TileKey> _pending;
    std::set<TileKey> _failed;
    std::vector<TileKey> _requested;
};

}  // namespace gm::platform
