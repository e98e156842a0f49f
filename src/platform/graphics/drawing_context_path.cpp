// SPDX-License-Identifier: MIT
// The current path of DrawingContext, kept in device space.
#include "platform/graphics/drawing_context.h"
#include "platform/graphics/drawing_context_qt.h"
#include "platform/graphics/path_qt.h"

namespace gm::platform {

void DrawingContext::beginPath() {
    _impl->path = Path();
}

void DrawingContext::moveTo(Point p) {
    _impl->path.moveTo(_impl->state.ctm.apply(p));
}

void DrawingContext::lineTo(Point p) {
    _impl->path.lineTo(_impl->state.ctm.apply(p));
}

void DrawingContext::curveTo(Point control1, Point control2, Point end) {
    const AffineTransform& t = _impl->state.ctm;
    _impl->path.curveTo(t.apply(control1), t.apply(control2), t.apply(end));
}

void DrawingContext::quadTo(Point control, Point end) {
    _impl->path.quadTo(_impl->state.ctm.apply(control), _impl->state.ctm.apply(end));
}

// The arc is built in user space and transformed as a whole, so a CTM with unequal scales turns it
// into part of an ellipse.
void DrawingContext::addArc(Point center, double radius, double startAngle, double endAngle,
                            ArcDirection direction) {
    Path arc;
    arc.addArc(center, radius, startAngle, endAngle, direction);
    PathAccess::connect(_impl->path, arc.transformed(_impl->state.ctm));
}

// The tangent arc depends on the current point, which is stored in device space, so that point is
// first mapped back through the inverse CTM. A CTM without an inverse leaves the path unchanged.
void DrawingContext::addArcToPoint(Point p1, Point p2, double radius) {
    const auto inverse = inverted(_impl->state.ctm);
    if (!inverse) return;
    Path arc;
    if (_impl->path.hasCurrentPoint()) arc.moveTo(inverse->apply(_impl->path.currentPoint()));
    arc.addArcToPoint(p1, p2, radius);
    PathAccess::connect(_impl->path, arc.transformed(_impl->state.ctm));
}

void DrawingContext::closePath() {
    _impl->path.closeSubpath();
}

void DrawingContext::addRect(const Rect& rect) {
    Path p;
    p.addRect(rect);
    addPath(p);
}

void DrawingContext::addEllipse(const Rect& rect) {
    Path p;
    p.addEllipse(rect);
    addPath(p);
}

// addRect and addEllipse also come through here, so under a rotated CTM a rectangle stays a
// rotated outline.
void DrawingContext::addPath(const Path& path) {
    _impl->path.addPath(path, _impl->state.ctm);
}

bool DrawingContext::isPathEmpty() const {
    return _impl->path.isEmpty();
}

Rect DrawingContext::pathBoundingBox() const {
    const auto inverse = inverted(_impl->state.ctm);
    if (!inverse || _impl->path.isEmpty()) return {};
    // Transforming the path before taking its bounds keeps the box tight. With a 45-degree CTM, a
    // 10 x 10 rect measures 10 x 10 here, while mapping its device bounds back would give about 20
    // x 20.
    return _impl->path.transformed(*inverse).bounds();
}

}  // namespace gm::platform
