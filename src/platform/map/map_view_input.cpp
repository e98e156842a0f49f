// SPDX-License-Identifier: MIT
// The pointer half of MapView: panning and zooming, by drag, wheel, touchpad scroll, pinch and
// double click.

#include <algorithm>
#include <cmath>

#include "platform/map/map_view.h"

namespace gm::platform {
namespace {

// A pinch whose events lie further apart than this is a new pinch: what the last one left
// short of a level is forgotten.
constexpr double kPinchGapSeconds = 0.5;

}  // namespace

Point MapView::localPoint(const Event& event) const {
    return convertPointFromView(event.locationInWindow, nullptr);
}

void MapView::panBy(Point offset) {
    if (!_center) return;
    const Point middle = centerWorld();
    const double world = kTileSide * std::exp2(_zoom);
    const Point moved{middle.x - offset.x, std::clamp(middle.y - offset.y, 0.0, world)};
    _center = coordinateAt(moved, _zoom);
    _followsSpan = false;
    viewChanged();
}

void MapView::zoomAbout(Point anchor, int levels) {
    if (!_center) return;
    const int zoom = std::clamp(_zoom + levels, kMinTileZoom, kMaxTileZoom);
    _followsSpan = false;
    if (zoom == _zoom) return;
    // The anchor's place in world pixels, before and after: the middle moves so that the
    // anchor's place stays under it.
    const Point fromMiddle{anchor.x - bounds().width() / 2, anchor.y - bounds().height() / 2};
    const Point middle = centerWorld();
    const double scale = std::exp2(zoom - _zoom);
    const Point place{(middle.x + fromMiddle.x) * scale, (middle.y + fromMiddle.y) * scale};
    _center = coordinateAt({place.x - fromMiddle.x, place.y - fromMiddle.y}, zoom);
    _zoom = zoom;
    viewChanged();
}

void MapView::mouseDown(const Event& event) {
    const Point p = localPoint(event);
    _dragFrom = p;
    if (event.clickCount == 2) zoomAbout(p, 1);
}

void MapView::mouseDragged(const Event& event) {
    if (!_dragFrom) return;
    const Point p = localPoint(event);
    if (!_dragging) {
        _dragging = true;
        setCursor(CursorShape::closedHand);
    }
    panBy({p.x - _dragFrom->x, p.y - _dragFrom->y});
    _dragFrom = p;
}

void MapView::mouseUp(const Event&) {
    _dragFrom.reset();
    if (_dragging) setCursor(CursorShape::arrow);
    _dragging = false;
}

void MapView::scrollWheel(const Event& event) {
    // A touchpad moves the map under the fingers; a wheel zooms by a level a notch, turned away
    // from the user to zoom in. Parts of notches (fine wheels) add up to whole levels.
    if (event.hasPreciseScrollingDeltas) {
        panBy({event.scrollingDeltaX, event.scrollingDeltaY});
        return;
    }
    if (event.deltaY == 0) return;
    if ((_wheelNotches > 0) != (event.deltaY > 0)) _wheelNotches = 0;
    _wheelNotches += event.deltaY;
    const int levels = static_cast<int>(std::trunc(_wheelNotches));
    _wheelNotches -= levels;
    if (levels != 0) zoomAbout(localPoint(event), levels);
}

void MapView::magnifyWithEvent(const Event& event) {
    if (!(event.magnification > -1)) return;
    // The pinch's scale in levels, rounded to the nearest level as the fingers move. What a
    // pinch left short of a level is forgotten when the next one starts.
    if (event.timestamp - _lastPinchTime > kPinchGapSeconds) _pinchLevels = 0;
    _lastPinchTime = event.timestamp;
    _pinchLevels += std::log2(1 + event.magnification);
    const int levels = static_cast<int>(std::lround(_pinchLevels));
    _pinchLevels -= levels;
    if (levels != 0) zoomAbout(localPoint(event), levels);
}

}  // namespace gm::platform
