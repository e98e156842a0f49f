// SPDX-License-Identifier: MIT
#include "thumbnails/card_geometry.h"

#include <algorithm>
#include <cmath>

namespace gm::thumbnails {

namespace {

// A card outside any document sizes its insets as if it were in one this wide.
constexpr double defaultContainerWidth = 500;
constexpr double listInsetX = 10;
constexpr double listInsetY = 4;

}  // namespace

void CardGeometry::setThumbAspect(std::optional<imaging::PixelSize> aspect) {
    // A size with a side that is not positive lays out nothing sound (a ratio of -1 overlaps its
    // neighbours): it counts as no aspect.
    _aspect = aspect && aspect->hasArea() ? aspect : std::nullopt;
}

Insets CardGeometry::padding() const {
    if (smaller) return {listInsetY, listInsetX, listInsetY, listInsetX};
    const double w = containerWidth.value_or(defaultContainerWidth);
    const double p = std::max(1.0, std::floor(0.004 * w));
    return {p, p, titleRoom, p};
}

bool CardGeometry::isLaidOut() const {
    return _aspect && frame.width() > 0 && frame.height() > 0;
}

bool CardGeometry::layoutToWidth(double width, Point origin) {
    if (!_aspect) return false;
    const Insets e = padding();
    const Size s = _aspect->sizeForWidth(width - e.left - e.right);
    const double h = thumbResize ? s.height : std::min(_aspect->height(), s.height);
    frame = Rect(origin, {s.width + e.left + e.right, h + e.top + e.bottom});
    return true;
}

bool CardGeometry::layoutToHeight(double height, Point origin) {
    if (!_aspect) return false;
    const Insets e = padding();
    const Size s = _aspect->sizeForHeight(height);
    frame = Rect(origin, {s.width + e.left + e.right, s.height + e.top + e.bottom});
    return true;
}

std::optional<Size> CardGeometry::outerSize() const {
    if (!_aspect) return std::nullopt;
    const Insets e = padding();
    return Size{_aspect->width() + e.left + e.right, _aspect->height() + e.top + e.bottom};
}

std::optional<Rect> CardGeometry::thumbRectIn(Size size) const {
    if (!_aspect) return std::nullopt;
    const Insets e = padding();
    const Size inner{size.width - e.left - e.right, size.height - e.top - e.bottom};
    if (smaller) return Rect(e.left, e.top, inner.height, inner.height);
    using Mode = imaging::PixelSize::FillMode;
    const Size f = _aspect->sizeForMode(thumbResize ? Mode::contain : Mode::containIn, inner);
    return Rect((frame.width() - f.width) / 2, e.top + (inner.height - f.height) / 2, f.width,
                f.height);
}

}  // namespace gm::thumbnails
