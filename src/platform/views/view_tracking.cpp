// SPDX-License-Identifier: MIT
// Tracking areas of View: rects of the view whose crossings by the pointer become mouseEntered
// and mouseExited, and whose insides may ask for mouseMoved.

#include <QApplication>
#include <algorithm>

#include "platform/views/view.h"
#include "platform/views/view_host.h"
#include "platform/windows/window.h"

namespace gm::platform {
namespace {

bool wantsMoves(const TrackingArea& area) {
    return has(area.options, TrackingOptions::mouseEnteredAndExited) ||
           has(area.options, TrackingOptions::mouseMoved);
}

// Whether areas active only in the key window count now. A view tree lent to a pop-up menu has
// no window of its own: it counts while the menu showing it is the open pop-up, which has the
// keyboard then.
bool inKeySurface(const View& view) {
    if (auto owner = view.window()) return owner->isKeyWindow();
    const View* top = &view;
    while (auto parent = top->superview()) top = parent.get();
    if (!top->hasHost()) return false;
    const QWidget* surface = top->host()->window();
    return surface->isVisible() &&
           (surface == QApplication::activePopupWidget() || surface->isActiveWindow());
}

}  // namespace

void View::addTrackingArea(const Rect& rect, TrackingOptions options, const void* owner) {
    _trackingAreas.push_back({rect, options, owner, false});
    // Crossings are found from pointer moves, which Qt reports only when asked.
    setOwnMouseTracking(true);
}

void View::removeTrackingAreasOwnedBy(const void* owner) {
    for (auto i = _trackingAreas.size(); i-- > 0;) {
        if (_trackingAreas[i].owner == owner) {
            _trackingAreas.erase(_trackingAreas.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    const bool tracking =
        _acceptsMouseMoved || std::any_of(_trackingAreas.begin(), _trackingAreas.end(), wantsMoves);
    setOwnMouseTracking(tracking);
}

void View::trackPointer(std::optional<Point> location, const Event& cause) {
    const bool key = inKeySurface(*this);
    bool moved = false;
    // Hooks may change the list: walk a copy and write the states back by position.
    auto areas = _trackingAreas;
    for (std::size_t i = 0; i < areas.size(); ++i) {
        const auto& area = areas[i];
        const Rect rect = has(area.options, TrackingOptions::inVisibleRect) ? bounds() : area.rect;
        const bool active = key || !has(area.options, TrackingOptions::activeInKeyWindow);
        const bool inside = active && location && rect.contains(*location);
        if (i < _trackingAreas.size()) _trackingAreas[i].inside = inside;
        if (inside && has(area.options, TrackingOptions::mouseMoved)) moved = true;
        if (inside == area.inside || !has(area.options, TrackingOptions::mouseEnteredAndExited)) {
            continue;
        }
        Event crossing = cause;
        crossing.type = inside ? EventType::mouseEntered : EventType::mouseExited;
        deliverToView(*this, crossing);
    }
    if (moved && !_acceptsMouseMoved && cause.type == EventType::mouseMoved) {
        deliverToView(*this, cause);
    }
}

}  // namespace gm::platform
