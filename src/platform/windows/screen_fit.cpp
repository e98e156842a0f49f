// SPDX-License-Identifier: MIT
#include "platform/windows/screen_fit.h"

#include <algorithm>

namespace gm::platform {
namespace {

double sharedArea(const Rect& a, const Rect& b) {
    const double w = std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX());
    const double h = std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY());
    return w > 0 && h > 0 ? w * h : 0;
}

// The start of an extent `length` long placed from `start`, moved the least that keeps it
// between `low` and `high` (which it fits between).
double keptBetween(double start, double length, double low, double high) {
    return std::max(low, std::min(start, high - length));
}

}  // namespace

Rect fitOntoScreens(const Rect& frame, const std::vector<ScreenArea>& screens) {
    if (screens.empty()) return frame;
    const Rect f = frame.standardized();
    const ScreenArea* best = &screens.front();
    double most = 0;
    for (const auto& screen : screens) {
        const double area = sharedArea(f, screen.frame);
        if (area > most) {
            most = area;
            best = &screen;
        }
    }
    const Rect& v = best->visible;
    const Size size{std::min(f.width(), v.width()), std::min(f.height(), v.height())};
    return {keptBetween(f.x(), size.width, v.minX(), v.maxX()),
            keptBetween(f.y(), size.height, v.minY(), v.maxY()), size.width, size.height};
}

}  // namespace gm::platform
