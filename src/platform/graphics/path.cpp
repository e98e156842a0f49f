// SPDX-License-Identifier: MIT
#include "platform/graphics/path.h"

#include <cmath>
#include <numbers>

#include "platform/graphics/path_qt.h"

namespace gm::platform {
namespace {

// Builds vector paths on top of a QPainterPath and answers geometric questions about them. Points
// cross into Qt unchanged through q(), and angles change sign only in addArc. Alongside the
// painter path, each Path keeps a flag that says whether drawing has begun, because Qt reports the
// origin as the current position of an empty path. Whatever adds to or replaces the painter path
// must keep that flag in step, including PathAccess, which reaches the data directly.
constexpr double kTwoPi = 2 * std::numbers::pi;

QPointF q(Point p) {
    return {p.x, p.y};
}

Rect fromQRect(const QRectF& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}

// The signed sweep from start to end, going the asked way, at most one full turn.
double arcSweep(double start, double end, ArcDirection direction) {
    double sweep = end - start;
    if (direction == ArcDirection::counterClockwise) {
        if (sweep > kTwoPi) return kTwoPi;
        // A negative difference is wrapped to go the long way round: from 0 to -pi/2
        // counter-clockwise gives -pi/2 + 2pi = 3pi/2. Equal angles give no sweep, while an end
        // exactly one turn behind gives a full turn.
        if (sweep < 0) sweep = std::fmod(sweep, kTwoPi) + kTwoPi;
        return sweep;
    }
    if (sweep < -kTwoPi) return -kTwoPi;
    // The mirror case: from 0 to pi/2 clockwise gives pi/2 - 2pi = -3pi/2.
    if (sweep > 0) sweep = std::fmod(sweep, kTwoPi) - kTwoPi;
    return sweep;
}

double degrees(double radians) {
    return radians * 180.0 / std::numbers::pi;
}

}  // namespace

Path::Path() : _data(std::make_unique<Data>()) {}
Path::~Path() = default;
Path::Path(const Path& other)
    : _data(std::make_unique<Data>(*other._data)), _hasCurrentPoint(other._hasCurrentPoint) {}
Path& Path::operator=(const Path& other) {
    if (this != &other) {
        *_data = *other._data;
        _hasCurrentPoint = other._hasCurrentPoint;
    }
    return *this;
}
// Starts as an empty path and swaps, so the moved-from path still owns a Data object and the
// methods that dereference _data keep working on it.
Path::Path(Path&& other) noexcept : Path() {
    std::swap(_data, other._data);
    std::swap(_hasCurrentPoint, other._hasCurrentPoint);
}
// The other path receives this one's old contents rather than becoming empty.
Path& Path::operator=(Path&& other) noexcept {
    std::swap(_data, other._data);
    std::swap(_hasCurrentPoint, other._hasCurrentPoint);
    return *this;
}

// Qt starts a line or curve on an empty path from (0, 0). Moving to the given point first keeps
// that unwanted origin out of the shape, so the drawing methods call this before they add
// anything.
void Path::ensureCurrentPoint(Point p) {
    if (!_hasCurrentPoint) moveTo(p);
}

void Path::moveTo(Point p) {
    _data->path.moveTo(q(p));
    _hasCurrentPoint = true;
}

void Path::lineTo(Point p) {
    ensureCurrentPoint(p);
    _data->path.lineTo(q(p));
}

void Path::curveTo(Point control1, Point control2, Point end) {
    ensureCurrentPoint(control1);
    _data->path.cubicTo(q(control1), q(control2), q(end));
}

void Path::quadTo(Point control, Point end) {
    ensureCurrentPoint(control);
    _data->path.quadTo(q(control), q(end));
}

void Path::addArc(Point center, double radius, double startAngle, double endAngle,
                  ArcDirection direction) {
    // Written as a negated comparison so that a NaN radius is refused along with a negative one.
    // The return comes before ensureCurrentPoint, so a refused arc leaves the path untouched.
    if (!(radius >= 0) || !std::isfinite(startAngle) || !std::isfinite(endAngle)) return;
    const Point start{center.x + radius * std::cos(startAngle),
                      center.y + radius * std::sin(startAngle)};
    ensureCurrentPoint(start);
    // Qt measures angles with y pointing down, so both the start and the sweep change sign.
    const QRectF box(center.x - radius, center.y - radius, 2 * radius, 2 * radius);
    // arcTo itself draws the line from the current point to the arc's start. On a path that was
    // empty, that point is already the start, so no visible line appears.
    _data->path.arcTo(box, -degrees(startAngle),
                      -degrees(arcSweep(startAngle, endAngle, direction)));
}

// Rounds the corner at p1. With p0 (10, 0), p1 (0, 0), p2 (0, 10) and radius 2, the half angle is
// 45 degrees, the tangent points are (2, 0) and (0, 2), and the centre is (2, 2). The turn is
// -100, so the arc runs clockwise from -90 to 180 degrees, which arcSweep reduces to -90.
void Path::addArcToPoint(Point p1, Point p2, double radius) {
    // Without a current point p0 equals p1, so la is 0 and the call ends in the straight-line case
    // below.
    if (!_hasCurrentPoint) moveTo(p1);
    const Point p0 = currentPoint();
    const double ax = p0.x - p1.x, ay = p0.y - p1.y, bx = p2.x - p1.x, by = p2.y - p1.y;
    const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    const double cross = ax * by - ay * bx;
    // The cross product is compared with the product of the lengths, so the collinearity test
    // depends on the angle and not on the scale. It also keeps the divisions by la, lb, the
    // tangent, the sine and ml away from zero.
    if (!(radius > 0) || la == 0 || lb == 0 || std::abs(cross) < 1e-12 * la * lb) {
        lineTo(p1);
        return;
    }
    const double ux = ax / la, uy = ay / la, vx = bx / lb, vy = by / lb;
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN;
    // hence the clamp.
    const double half = std::acos(std::clamp(ux * vx + uy * vy, -1.0, 1.0)) / 2;
    const double tangent = radius / std::tan(half);
    const double toCenter = radius / std::sin(half);
    const double mx = ux + vx, my = uy + vy, ml = std::hypot(mx, my);
    // The centre lies on the bisector of the two unit directions, whose sum is (mx, my).
    const Point center{p1.x + mx / ml * toCenter, p1.y + my / ml * toCenter};
    const Point t1{p1.x + ux * tangent, p1.y + uy * tangent};
    const Point t2{p1.x + vx * tangent, p1.y + vy * tangent};
    // The turn from (p0 -> p1) to (p1 -> p2): a left turn in y-up space is counter-clockwise.
    const double turn = (p1.x - p0.x) * by - (p1.y - p0.y) * bx;
    const auto direction = turn > 0 ? ArcDirection::counterClockwise : ArcDirection::clockwise;
    lineTo(t1);
    addArc(center, radius, std::atan2(t1.y - center.y, t1.x - center.x),
           std::atan2(t2.y - center.y, t2.x - center.x), direction);
}

void Path::closeSubpath() {
    if (_hasCurrentPoint) _data->path.closeSubpath();
}

void Path::addRect(const Rect& rect) {
    const Rect r = rect.standardized();
    _data->path.addRect(QRectF(r.x(), r.y(), r.width(), r.height()));
    _hasCurrentPoint = true;
}

void Path::addRoundedRect(const Rect& rect, double radiusX, double radiusY) {
    const Rect r = rect.standardized();
    _data->path.addRoundedRect(QRectF(r.x(), r.y(), r.width(), r.height()), radiusX, radiusY);
    _hasCurrentPoint = true;
}

void Path::addEllipse(const Rect& rect) {
    const Rect r = rect.standardized();
    _data->path.addEllipse(QRectF(r.x(), r.y(), r.width(), r.height()));
    _hasCurrentPoint = true;
}

void Path::addPath(const Path& other, const AffineTransform& transform) {
    // Leaves the flag alone when there is nothing to add, so an empty path does not gain a current
    // point.
    if (other._data->path.elementCount() == 0) return;
    _data->path.addPath(toQTransform(transform).map(other._data->path));
    _hasCurrentPoint = true;
}

// Qt also calls a path empty when it holds a single move, so this can be true while
// hasCurrentPoint() is true as well.
bool Path::isEmpty() const {
    return _data->path.isEmpty();
}

// Gives the origin for an empty path, so ask hasCurrentPoint() first where the difference matters.
Point Path::currentPoint() const {
    const QPointF p = _data->path.currentPosition();
    return {p.x(), p.y()};
}

Rect Path::bounds() const {
    return fromQRect(_data->path.boundingRect());
}

Rect Path::controlPointBounds() const {
    return fromQRect(_data->path.controlPointRect());
}

bool Path::contains(Point p, FillRule rule) const {
    // The fill rule is not part of a Path's value; it is set on a copy so that this const query
    // leaves the stored path as it was.
    QPainterPath copy = _data->path;
    copy.setFillRule(toQtFillRule(rule));
    return copy.contains(q(p));
}

Path Path::transformed(const AffineTransform& transform) const {
    Path result;
    result._data->path = toQTransform(transform).map(_data->path);
    result._hasCurrentPoint = _hasCurrentPoint;
    return result;
}

// The reference points into the path's own data and must not outlive it.
const QPainterPath& PathAccess::toQPainterPath(const Path& path) {
    return path._data->path;
}

Path PathAccess::fromQPainterPath(const QPainterPath& qpath) {
    Path result;
    result._data->path = qpath;
    result._hasCurrentPoint = qpath.elementCount() > 0;
    return result;
}

void PathAccess::connect(Path& target, const Path& piece) {
    // This local hides the file's q() point converter within the function.
    const QPainterPath& q = piece._data->path;
    if (q.elementCount() == 0) return;
    if (target._hasCurrentPoint) {
        // Qt replaces a path that holds only a move instead of joining it: draw the joining
        // line first, and let connectPath drop the then duplicated start point.
        const QPainterPath::Element first = q.elementAt(0);
        target._data->path.lineTo(first.x, first.y);
        target._data->path.connectPath(q);
    } else {
        target._data->path.addPath(q);
    }
    target._hasCurrentPoint = true;
}

}  // namespace gm::platform
