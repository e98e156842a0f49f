// SPDX-License-Identifier: MIT
// The current path and the painting operations of DrawingContext.
#include <QPen>
#include <cmath>

#include "platform/graphics/drawing_context.h"
#include "platform/graphics/drawing_context_qt.h"
#include "platform/graphics/font_qt.h"
#include "platform/graphics/image_qt.h"
#include "platform/graphics/path_qt.h"

namespace gm::platform {
namespace {

QPen makePen(const GraphicsState& s) {
    QPen pen(toQColor(s.stroke), s.lineWidth, Qt::SolidLine, toQtCap(s.cap), toQtJoin(s.join));
    // Qt limits how far a miter reaches from the join point, in line widths; Core Graphics
    // limits the whole miter length over the width, about twice that reach.
    pen.setMiterLimit(s.miterLimit / 2);
    if (!s.dash.empty() && s.lineWidth > 0) {
        // Qt's dash lengths and offset are in line widths; ours are in user-space points.
        QList<qreal> pattern;
        for (double length : s.dash) pattern.append(std::max(length, 0.0) / s.lineWidth);
        if (pattern.size() % 2 == 1) pattern.append(pattern);
        pen.setDashPattern(pattern);
        pen.setDashOffset(s.dashPhase / s.lineWidth);
    }
    return pen;
}

// Erasing paints opaque coverage out of the destination, so antialiased edges erase in part.
void drawWithBlend(DrawingContext::Impl& impl, const QPainterPath& q) {
    if (impl.state.blend == BlendMode::normal) return impl.painter.drawPath(q);
    impl.painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    if (impl.painter.brush().style() != Qt::NoBrush) impl.painter.setBrush(QColor(0, 0, 0));
    if (impl.painter.pen().style() != Qt::NoPen) {
        QPen pen = impl.painter.pen();
        pen.setColor(QColor(0, 0, 0));
        impl.painter.setPen(pen);
    }
    impl.painter.drawPath(q);
    impl.painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// Draws a device-space path with the painter in device pixels.
void fillDevicePath(DrawingContext::Impl& impl, const Path& path, FillRule rule) {
    QPainterPath q = PathAccess::toQPainterPath(path);
    q.setFillRule(toQtFillRule(rule));
    impl.painter.setWorldTransform(impl.deviceToQt);
    impl.painter.setOpacity(impl.state.alpha);
    impl.painter.setPen(Qt::NoPen);
    impl.painter.setBrush(toQColor(impl.state.fill));
    drawWithBlend(impl, q);
}

// Strokes in user space so that the line width and dashes follow the CTM at stroke time.
void strokeDevicePath(DrawingContext::Impl& impl, const Path& path) {
    const auto inverse = inverted(impl.state.ctm);
    if (!inverse) return;
    const QPainterPath q = PathAccess::toQPainterPath(path.transformed(*inverse));
    impl.painter.setWorldTransform(impl.userToQt());
    impl.painter.setOpacity(impl.state.alpha);
    impl.painter.setPen(makePen(impl.state));
    impl.painter.setBrush(Qt::NoBrush);
    drawWithBlend(impl, q);
}

Path devicePath(const DrawingContext::Impl& impl, const Path& userPath) {
    return userPath.transformed(impl.state.ctm);
}

Path rectPath(const Rect& rect) {
    Path p;
    p.addRect(rect);
    return p;
}

}  // namespace

Qt::PenCapStyle toQtCap(LineCap cap) {
    switch (cap) {
        case LineCap::round:
            return Qt::RoundCap;
        case LineCap::square:
            return Qt::SquareCap;
        case LineCap::butt:
            break;
    }
    return Qt::FlatCap;
}

Qt::PenJoinStyle toQtJoin(LineJoin join) {
    switch (join) {
        case LineJoin::round:
            return Qt::RoundJoin;
        case LineJoin::bevel:
            return Qt::BevelJoin;
        case LineJoin::miter:
            break;
    }
    return Qt::SvgMiterJoin;
}

void DrawingContext::fillPath(FillRule rule) {
    fillDevicePath(*_impl, _impl->path, rule);
    beginPath();
}

void DrawingContext::strokePath() {
    strokeDevicePath(*_impl, _impl->path);
    beginPath();
}

void DrawingContext::drawPath(PathDrawingMode mode) {
    const bool evenOdd =
        mode == PathDrawingMode::evenOddFill || mode == PathDrawingMode::evenOddFillStroke;
    const FillRule rule = evenOdd ? FillRule::evenOdd : FillRule::nonZero;
    if (mode != PathDrawingMode::stroke) fillDevicePath(*_impl, _impl->path, rule);
    if (mode == PathDrawingMode::stroke || mode == PathDrawingMode::fillStroke ||
        mode == PathDrawingMode::evenOddFillStroke) {
        strokeDevicePath(*_impl, _impl->path);
    }
    beginPath();
}

void DrawingContext::clip(FillRule rule) {
    QPainterPath q = PathAccess::toQPainterPath(_impl->path);
    q.setFillRule(toQtFillRule(rule));
    _impl->painter.setWorldTransform(_impl->deviceToQt);
    _impl->painter.setClipPath(q, Qt::IntersectClip);
    beginPath();
}

void DrawingContext::fill(const Rect& rect) {
    fillDevicePath(*_impl, devicePath(*_impl, rectPath(rect)), FillRule::nonZero);
}

void DrawingContext::stroke(const Rect& rect) {
    strokeDevicePath(*_impl, devicePath(*_impl, rectPath(rect)));
}

void DrawingContext::fillEllipse(const Rect& rect) {
    Path p;
    p.addEllipse(rect);
    fillDevicePath(*_impl, devicePath(*_impl, p), FillRule::nonZero);
}

void DrawingContext::fill(const Path& path, FillRule rule) {
    fillDevicePath(*_impl, devicePath(*_impl, path), rule);
}

void DrawingContext::stroke(const Path& path) {
    strokeDevicePath(*_impl, devicePath(*_impl, path));
}

void DrawingContext::clipToRect(const Rect& rect) {
    QPainterPath q = PathAccess::toQPainterPath(devicePath(*_impl, rectPath(rect)));
    _impl->painter.setWorldTransform(_impl->deviceToQt);
    _impl->painter.setClipPath(q, Qt::IntersectClip);
}

void DrawingContext::clear(const Rect& rect) {
    const QPainterPath q = PathAccess::toQPainterPath(devicePath(*_impl, rectPath(rect)));
    QPainter& painter = _impl->painter;
    painter.save();
    painter.setWorldTransform(_impl->deviceToQt);
    painter.setOpacity(1);
    painter.setPen(Qt::NoPen);
    // An opaque image has no alpha to clear: its cleared pixels are black.
    if (isOpaque()) {
        painter.setBrush(Qt::black);
    } else {
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.setBrush(Qt::black);
    }
    painter.drawPath(q);
    painter.restore();
}

void DrawingContext::drawImage(const Image& image, const Rect& rect, ImageOrientation orientation) {
    const QImage& source = ImageAccess::toQImage(image);
    if (source.isNull()) return;
    const Rect r = rect.standardized();
    const double sx = r.width() / source.width(), sy = r.height() / source.height();
    // Image pixels (first row at the top) to user space: by default the first row lands on the
    // rect's maxY edge, as Core Graphics draws; upright in a flipped space puts it on minY.
    const bool flippedSpace = _impl->state.ctm.d < 0;
    const bool firstRowAtMinY = orientation == ImageOrientation::upright && flippedSpace;
    const QTransform imageToUser = firstRowAtMinY ? QTransform(sx, 0, 0, sy, r.x(), r.minY())
                                                  : QTransform(sx, 0, 0, -sy, r.x(), r.maxY());
    QPainter& painter = _impl->painter;
    painter.setWorldTransform(imageToUser * _impl->userToQt());
    painter.setOpacity(_impl->state.alpha);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, _impl->state.smoothImages);
    painter.drawImage(QPointF(0, 0), source);
}

void DrawingContext::drawText(std::string_view text, Point origin, const Font& font) {
    // Qt lays glyphs out growing downward; a y-up user space needs them turned over once more.
    const bool flippedSpace = _impl->state.ctm.d < 0;
    const QTransform local(1, 0, 0, flippedSpace ? 1 : -1, origin.x, origin.y);
    QPainter& painter = _impl->painter;
    painter.setWorldTransform(local * _impl->userToQt());
    painter.setOpacity(_impl->state.alpha);
    painter.setFont(FontAccess::toQFont(font));
    painter.setPen(toQColor(_impl->state.fill));
    painter.drawText(QPointF(0, 0),
                     QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

Image DrawingContext::makeImage() const {
    return ImageAccess::fromQImage(_impl->image.copy());
}

}  // namespace gm::platform
