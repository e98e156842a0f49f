// SPDX-License-Identifier: MIT
#pragma once

// A small map: raster tiles of an OpenStreetMap tile server around a centre, with a pin and the
// tile server's attribution. Tiles are fetched over HTTPS (plain HTTP only to a loopback host)
// with the program's User-Agent, through a disk cache, and only while the view shows a region:
// the tiles of the view on screen, no others, with the requests of a view left behind cancelled.
// Tile bytes are size-limited and must decode as 256 x 256 images. Offline, or with a server
// address that is not allowed, it draws a neutral grid with the pin and the coordinates.
// The map takes its own pointer input: a drag pans it, the wheel zooms it about the pointer by
// whole tile levels (a touchpad's scroll pans), a pinch zooms, and a double click zooms in a
// level at its place; none of these reach the views behind it. It never takes the keyboard, so
// the window's keys keep their commands.
// Flipped (y grows downward). Main thread only.

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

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
    // tiles it needs. What the user panned or zoomed before is forgotten. A centre off the globe
    // (isOnGlobe) leaves the map with none, asking for no tile.
    void setRegion(const GeoCoordinate& center, double spanMeters);
    // A pin off the globe is no pin.
    void setPin(std::optional<GeoCoordinate> pin);
    const std::optional<GeoCoordinate>& pin() const { return _pin; }
    // The place at the middle of the view.
    const std::optional<GeoCoordinate>& center() const { return _center; }
    int zoom() const { return _zoom; }
    // Moves what the map shows by `offset` points (y downward): the place under a point p is
    // under p + offset afterwards. North and south stop at the edges of the world; east and
    // west go round it.
    void panBy(Point offset);
    // Zooms by whole levels, within the tile server's levels, keeping the place under `anchor`
    // (the view's points) where it is.
    void zoomAbout(Point anchor, int levels);
    // No tile could be had: the grid shows instead.
    bool isOffline() const;
    // How many tiles were asked of the server so far.
    std::size_t requestedTileCount() const { return _requestedCount; }
    std::size_t loadedTileCount() const { return _tiles.size(); }
    std::size_t pendingTileCount() const { return _pending.size(); }

    void layout() override;
    void mouseDown(const Event& event) override;
    void mouseDragged(const Event& event) override;
    void mouseUp(const Event& event) override;
    void scrollWheel(const Event& event) override;
    void magnifyWithEvent(const Event& event) override;

    struct Fetcher;  // the network side (platform only)

  private:
    // The view's middle in world pixels at the current zoom.
    Point centerWorld() const;
    Point localPoint(const Event& event) const;
    void viewChanged();
    void fetchVisible();
    void forgetUnseen(const std::set<TileKey>& visible);
    void tileArrived(const TileKey& key, const Image& image);
    void tileFailed(const TileKey& key);
    void draw(DrawingContext& context) const;
    // Stands in for a tile not had yet with the part of a tile of a lower zoom that covers it.
    void drawFromLowerZoom(DrawingContext& context, const PlacedTile& tile) const;
    void drawGrid(DrawingContext& context) const;
    void drawPin(DrawingContext& context) const;
    void drawCaption(DrawingContext& context) const;

    std::string _tileServer;
    bool _serverAllowed;
    std::unique_ptr<Fetcher> _fetcher;
    std::optional<GeoCoordinate> _center;
    std::optional<GeoCoordinate> _pin;
    double _spanMeters = 5000;
    // The zoom follows the span (and the view's width) until the user pans or zooms.
    bool _followsSpan = true;
    int _zoom = 0;
    std::optional<Point> _dragFrom;  // the view's point of the last press or drag event
    bool _dragging = false;
    double _wheelNotches = 0;  // parts of a notch not yet turned into a level
    double _pinchLevels = 0;   // scale of the pinch, in levels, not yet turned into a level
    double _lastPinchTime = 0;
    std::map<TileKey, Image> _tiles;
    std::set<TileKey> _pending;
    std::set<TileKey> _failed;
    std::size_t _requestedCount = 0;
};

}  // namespace gm::platform
