// SPDX-License-Identifier: MIT
#include "solo/satellite_placement.h"

#include <algorithm>

#include "foundation/geometry_helpers.h"

namespace gm::solo {
namespace {

// Origin along one axis for a digit: 2 the low edge, 1 centred, anything else the high edge.
double alongAxis(std::int64_t digit, double bounds, double length) {
    if (digit == 2) return 0;
    if (digit == 1) return (bounds - length) / 2;
    return bounds - length;
}

}  // namespace

Rect inspectorRect(std::int64_t code, Size bounds, Size panel) {
    const Rect rect(alongAxis(code / 10, bounds.width, panel.width),
                    alongAxis(code % 10, bounds.height, panel.height), panel.width, panel.height);
    const Rect area(10, 10, bounds.width - 20, bounds.height - 50);
    return foundation::constrained(rect, area, foundation::Resize::no, foundation::KeepRatio::no);
}

Rect draggedInspectorRect(const Rect& frame, double deltaX, double deltaY, Size bounds) {
    const Rect moved(frame.minX() + deltaX, frame.minY() - deltaY, frame.width(), frame.height());
    return foundation::constrained(moved, Rect({0, 0}, bounds), foundation::Resize::no,
                                   foundation::KeepRatio::no);
}

std::int64_t dropCode(const Rect& frame, Size bounds) {
    const double h = frame.midX() / bounds.width;
    const double v = frame.minY() / bounds.height;
    const std::int64_t column = h > 0.6 ? 0 : h > 0.3 ? 10 : 20;
    const double threshold = column == 10 ? 0.5 : 0.6;
    if (v > threshold) return column;
    if (column != 10 && v > 0.3) return column + 1;
    return column + 2;
}

Size overviewSize(const imaging::PixelSize& picture) {
    const Size fitted = picture.sizeForMode(imaging::PixelSize::FillMode::containIn, {80, 240});
    // A strip keeps a side to see and to read the percentage on; the picture is stretched across
    // it, and the mark is drawn in the mini-map's own proportions, so they still agree.
    return {std::max(fitted.width, kOverviewMinSide), std::max(fitted.height, kOverviewMinSide)};
}

Rect overviewRect(Size bounds, Size overview, const std::optional<Rect>& panel) {
    const double w = overview.width;
    const double h = overview.height;
    double x = bounds.width - w - 10;
    double y = bounds.height - h - 40;
    if (panel) {
        const Rect grown = panel->insetBy(-10, -10);
        if (grown.intersects(Rect(x, y, w, h))) {
            y = grown.minY() - h;
            if (y < 10) {
                y = bounds.height - h - 40;
                x = grown.minX() - w;
            }
        }
    }
    return {x, y, w, h};
}

}  // namespace gm::solo
