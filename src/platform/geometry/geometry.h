// SPDX-License-Identifier: MIT
#pragma once

// Plain geometry values in points. Frames are y-up unless a view says it is flipped.
// Value types: any thread.

#include <algorithm>
#include <cmath>

namespace gm::platform {

// Value types for layout and drawing, with every operation returning a new value and leaving its
// operands alone. A rect keeps its origin and size as given, even with a negative extent, so the
// hit and overlap tests go through the min and max edges rather than the raw fields. Transforms
// are built by the factories and chained through concat, on which prepend and the translated,
// scaled and rotated helpers all rest. Equality is exact on doubles throughout.
struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    double width = 0;
    double height = 0;
    // Written as a negation so that a NaN extent counts as empty too. A negative extent is also
    // empty, so standardize a rect first if its sign should not matter.
    bool isEmpty() const { return !(width > 0 && height > 0); }
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(Point o, Size s) : origin(o), size(s) {}
    Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}

    double x() const { return origin.x; }
    double y() const { return origin.y; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    // A negative width reaches left of the origin: origin 10 with width -4 gives minX 6 and maxX
    // 10.
    double minX() const { return std::min(origin.x, origin.x + size.width); }
    double minY() const { return std::min(origin.y, origin.y + size.height); }
    double maxX() const { return std::max(origin.x, origin.x + size.width); }
    double maxY() const { return std::max(origin.y, origin.y + size.height); }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    bool isEmpty() const { return size.isEmpty(); }

    // The same rect with a non-negative width and height.
    Rect standardized() const {
        return {minX(), minY(), std::abs(size.width), std::abs(size.height)};
    }
    // Half-open, so a point on the edge shared by two adjoining rects belongs to just one of them,
    // and a rect of zero width or height contains no point.
    bool contains(Point p) const {
        return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
    }
    // Containment of a whole rect, edges included.
    bool contains(const Rect& r) const {
        return r.minX() >= minX() && r.maxX() <= maxX() && r.minY() >= minY() && r.maxY() <= maxY();
    }
    // Strict comparisons: rects that merely share an edge do not intersect.
    bool intersects(const Rect& r) const {
        return r.minX() < maxX() && minX() < r.maxX() && r.minY() < maxY() && minY() < r.maxY();
    }
    // Works on the raw fields without a floor: width 10 inset by 6 becomes -2, which isEmpty
    // reports. With a negative width a positive inset widens the span, so standardize first.
    Rect insetBy(double dx, double dy) const {
        return {origin.x + dx, origin.y + dy, size.width - 2 * dx, size.height - 2 * dy};
    }
    Rect offsetBy(double dx, double dy) const {
        return {origin.x + dx, origin.y + dy, size.width, size.height};
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Insets {
    double top = 0;
    double right = 0;
    double bottom = 0;
    double left = 0;
    friend bool operator==(const Insets&, const Insets&) = default;
};

// An affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static AffineTransform identity() { return {}; }
    static AffineTransform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static AffineTransform scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Counterclockwise in a y-up frame: a quarter turn takes (1, 0) to (0, 1).
    static AffineTransform rotation(double radians) {
        const double cs = std::cos(radians), sn = std::sin(radians);
        return {cs, sn, -sn, cs, 0, 0};
    }
    bool isIdentity() const { return *this == AffineTransform{}; }

    // This transform followed by `t`.
    AffineTransform concat(const AffineTransform& t) const {
        // Order matters: scaling by 2 and then translating by 10 takes x = 1 to 12, while
        // translating first takes it to 22.
        return {a * t.a + b * t.c, a * t.b + b * t.d,          c * t.a + d * t.c,
                c * t.b + d * t.d, tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty};
    }
    // `t` applied first, then this transform (what a context's translate/scale/rotate does).
    AffineTransform prepend(const AffineTransform& t) const { return t.concat(*this); }
    // The offset is in the coordinates before this transform: scaling(2, 2).translated(10, 0) ends
    // with tx 20.
    AffineTransform translated(double x, double y) const { return prepend(translation(x, y)); }
    AffineTransform scaled(double sx, double sy) const { return prepend(scaling(sx, sy)); }
    AffineTransform rotated(double radians) const { return prepend(rotation(radians)); }

    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    friend bool operator==(const AffineTransform&, const AffineTransform&) = default;
};

}  // namespace gm::platform
