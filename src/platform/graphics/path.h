// SPDX-License-Identifier: MIT
#pragma once

// A vector path in user-space points: sub-paths of lines, cubic and quadratic curves and arcs.
// Coordinates are taken as given (y-up unless the context that draws the path is flipped).
// Value type; copies are cheap (the points are shared until changed). Any thread, one thread
// per value.

#include <memory>

#include "platform/geometry/geometry.h"

namespace gm::platform {

// How the inside of a path is decided when it is filled or used as a clip.
enum class FillRule { nonZero, evenOdd };

enum class ArcDirection { counterClockwise, clockwise };

class Path {
  public:
    Path();
    ~Path();
    Path(const Path&);
    Path& operator=(const Path&);
    Path(Path&&) noexcept;
    Path& operator=(Path&&) noexcept;

    void moveTo(Point p);
    // Each of these starts a sub-path at `p` (or the end point) when there is no current point.
    void lineTo(Point p);
    void curveTo(Point control1, Point control2, Point end);
    void quadTo(Point control, Point end);
    // An arc of the circle around `center`; angles in radians from the positive x axis, growing
    // counter-clockwise in a y-up space. A line joins the current point to the arc's start.
    void addArc(Point center, double radius, double startAngle, double endAngle,
                ArcDirection direction);
    // An arc of `radius` tangent to the lines (current point, p1) and (p1, p2), joined to the
    // current point by a line; a straight line to p1 when the points are collinear.
    void addArcToPoint(Point p1, Point p2, double radius);
    void closeSubpath();

    // Closed sub-paths of their own (a rect goes counter-clockwise in a y-up space from its
    // origin corner).
    void addRect(const Rect& rect);
    void addRoundedRect(const Rect& rect, double radiusX, double radiusY);
    void addEllipse(const Rect& rect);
    void addPath(const Path& other, const AffineTransform& transform = {});

    bool isEmpty() const;
    bool hasCurrentPoint() const { return _hasCurrentPoint; }
    Point currentPoint() const;
    // The smallest rect holding every point of the path, curves included (not their control
    // points); an empty rect at the origin for an empty path.
    Rect bounds() const;
    // The rect holding every point and control point.
    Rect controlPointBounds() const;
    bool contains(Point p, FillRule rule = FillRule::nonZero) const;
    Path transformed(const AffineTransform& transform) const;

    struct Data;  // defined inside the platform layer

  private:
    std::unique_ptr<Data> _data;
    bool _hasCurrentPoint = false;
    void ensureCurrentPoint(Point p);
    friend struct PathAccess;
};

}  // namespace gm::platform
