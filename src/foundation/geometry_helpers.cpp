// SPDX-License-Identifier: MIT
#include "foundation/geometry_helpers.h"

#include <cmath>
#include <limits>

namespace gm::foundation {

const Size& greatestSize() {
    static const Size greatest{std::numeric_limits<double>::max(),
                               std::numeric_limits<double>::max()};
    return greatest;
}

Size scaled(Size size, double factor) {
    return {size.width * factor, size.height * factor};
}

Size floored(Size size) {
    return {std::floor(size.width), std::floor(size.height)};
}

Size multiplied(Size size, Size other) {
    return {size.width * other.width, size.height * other.height};
}

// Written as comparisons rather than std::min/max so that a NaN behaves as the rules say.
Size min(Size size, Size other) {
    // On a tie or a NaN the comparison is false and the side of `size` stays, so a NaN in `other`
    // is ignored while one in `size` is kept.
    return {other.width < size.width ? other.width : size.width,
            other.height < size.height ? other.height : size.height};
}

Size max(Size size, Size other) {
    return {other.width > size.width ? other.width : size.width,
            other.height > size.height ? other.height : size.height};
}

// The ratio is the size's own, so only the caps can change it: 200 by 100 in 100 by 100 has ratio
// 2 and becomes 100 by 50. The height must not be zero.
Size fitted(Size size, Size maximum) {
    return fitAspectSize(size.width, size.height, size.width / size.height, maximum.width,
                         maximum.height);
}

// A size larger than the container gets a negative origin and sticks out equally on both sides:
// 120 in 100 starts at -10.
Rect centeredRect(Size size, Size container) {
    return {(container.width - size.width) / 2, (container.height - size.height) / 2, size.width,
            size.height};
}

// Landscape ratios fit the width first, others the height; the cap uses the plain side, not the
// scaled one.
Size aspectScaled(Size size, double factor, double ratio) {
    const double W = size.width, H = size.height;
    if (ratio > 1) {
        // With 200 by 40, factor 0.5 and ratio 2 this gives 100 by 50; the full height 40 is less
        // than 50, so the result becomes 80 by 40.
        Size result{W * factor, W * factor / ratio};
        if (H < result.height) result = {H * ratio, H};
        return result;
    }
    Size result{H * factor * ratio, H * factor};
    if (W < result.width) result = {W, W / ratio};
    return result;
}

// The height cap comes before the width cap, so the width cap has the last word.
Size fitAspectSize(double width, double height, double ratio, double maxWidth, double maxHeight) {
    Size result;
    if (ratio > 1) {
        result = {width, width / ratio};
        if (height < width / ratio) result = {height * ratio, height};
    } else {
        result = {height * ratio, height};
        if (width < height * ratio) result = {width, width / ratio};
    }
    // For a positive ratio each cap only shrinks both sides, so the width cap can't undo the
    // height cap. For example, 100 by 100 at ratio 2 starts as 100 by 50; a maximum of 80 by 30
    // makes it 60 by 30, which the width cap leaves alone.
    if (maxHeight < result.height) result = {maxHeight * ratio, maxHeight};
    if (maxWidth < result.width) result = {maxWidth, maxWidth / ratio};
    return result;
}

Point center(const Rect& rect) {
    return {rect.midX(), rect.midY()};
}

Rect centeredRect(const Rect& rect, Size size) {
    return {rect.midX() - size.width / 2, rect.midY() - size.height / 2, size.width, size.height};
}

Rect floored(const Rect& rect) {
    // Standardizing first makes negative sizes positive. Origin and size are floored separately,
    // so the far edge can move by more than one: x 1.6 with width 2.6 ends at 3, not 4.2.
    const Rect r = rect.standardized();
    return {std::floor(r.x()), std::floor(r.y()), std::floor(r.width()), std::floor(r.height())};
}

Rect symmetricRect(const Rect& rect, Point point) {
    Rect r = rect;
    // The nearer edge sets the half-width. In 0 to 10, point 3 gives 0 to 6, and point 8 gives
    // width 4 with the origin moved to 6. The point must lie within the rect, or the size turns
    // negative.
    if (point.x - rect.minX() < rect.maxX() - point.x) {
        r.size.width = 2 * (point.x - rect.minX());
    } else {
        r.size.width = 2 * (rect.maxX() - point.x);
        r.origin.x = rect.maxX() - r.size.width;
    }
    if (point.y - rect.minY() < rect.maxY() - point.y) {
        r.size.height = 2 * (point.y - rect.minY());
    } else {
        r.size.height = 2 * (rect.maxY() - point.y);
        r.origin.y = rect.maxY() - r.size.height;
    }
    return r;
}

namespace {

Size constrainedSize(const Rect& rect, const Rect& bounds, Resize resize, KeepRatio keepRatio) {
    if (resize == Resize::no) return rect.size;
    // The height test keeps the ratio from dividing by zero; a rect without height is cut side by
    // side instead, like one that need not keep its ratio.
    if (keepRatio == KeepRatio::yes && rect.height() > 0) {
        return fitAspectSize(rect.width(), rect.height(), rect.width() / rect.height(),
                             bounds.width(), bounds.height());
    }
    return min(rect.size, bounds.size);
}

double atLeastZero(double v) {
    // A NaN also gives 0, so it causes no shift.
    return v > 0 ? v : 0;
}

}  // namespace

// x settles its maximum edge first and its minimum edge last; y the other way round.
Rect constrained(const Rect& rect, const Rect& bounds, Resize resize, KeepRatio keepRatio) {
    if (bounds.contains(rect)) return rect;
    Rect r(rect.origin, constrainedSize(rect, bounds, resize, keepRatio));
    // Each step reads the edges left by the one before, so the last step wins when the rect is too
    // large. In bounds 0 to 100, a rect of width 120 at x 50 moves to -20, then to 0, and
    // overhangs on the right. With the same numbers y ends at -20, with the top edge at 100.
    r.origin.x -= atLeastZero(r.maxX() - bounds.maxX());
    r.origin.x += atLeastZero(bounds.minX() - r.minX());
    r.origin.y += atLeastZero(bounds.minY() - r.minY());
    r.origin.y -= atLeastZero(r.maxY() - bounds.maxY());
    return r;
}

Rect positionRect(const Insets& insets, Size size, Size container, bool flipped) {
    Rect r(0, 0, size.width, size.height);
    // Two opposite insets override the given size: in a container 100 wide, left 10 and right 20
    // give width 70. With right alone, a width of 30 is kept and x is 50. With neither, the origin
    // stays 0.
    if (insets.left) {
        r.origin.x = *insets.left;
        if (insets.right) r.size.width = container.width - *insets.right - *insets.left;
    } else if (insets.right) {
        r.origin.x = container.width - *insets.right - r.width();
    }
    if (insets.bottom) {
        r.origin.y = *insets.bottom;
        if (insets.top) r.size.height = container.height - *insets.top - *insets.bottom;
    } else if (insets.top) {
        r.origin.y = container.height - *insets.top - r.height();
    }
    // The flip comes last because it needs the final height: in a container 100 high, y 10 with
    // height 30 becomes 60.
    if (flipped) r.origin.y = container.height - (r.y() + r.height());
    return r;
}

bool pointsAreNear(double x1, double y1, double x2, double y2, double tolerance) {
    // Each axis is tested alone and strictly, so a difference equal to the tolerance is not near,
    // and a tolerance of 0 matches nothing, not even equal points.
    return std::abs(x1 - x2) < tolerance && std::abs(y1 - y2) < tolerance;
}

}  // namespace gm::foundation
