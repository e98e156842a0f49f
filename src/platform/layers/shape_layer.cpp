// SPDX-License-Identifier: MIT
#include "platform/layers/shape_layer.h"

#include <algorithm>

#include "platform/graphics/drawing_context_qt.h"
#include "platform/graphics/path_qt.h"
#include "platform/layers/layer_painter.h"

namespace gm::platform {

// Keeps a path with its fill and stroke style and paints it as the layer's own content. Each
// setter stores its value and invalidates, even if nothing changed. The painter skips layers and
// sizes group images by paintBounds, so that method has to keep pace with what paintOwnContent
// draws.
void ShapeLayer::setPath(Path path) {
    _path = std::move(path);
    invalidate();
}
void ShapeLayer::setFillColor(std::optional<Color> color) {
    _fillColor = color;
    invalidate();
}
void ShapeLayer::setStrokeColor(std::optional<Color> color) {
    _strokeColor = color;
    invalidate();
}
void ShapeLayer::setLineWidth(double width) {
    _lineWidth = width;
    invalidate();
}
void ShapeLayer::setFillRule(FillRule rule) {
    _fillRule = rule;
    invalidate();
}
void ShapeLayer::setLineCap(LineCap cap) {
    _lineCap = cap;
    invalidate();
}
void ShapeLayer::setLineJoin(LineJoin join) {
    _lineJoin = join;
    invalidate();
}
void ShapeLayer::setLineDashPattern(std::vector<double> pattern) {
    _dashPattern = std::move(pattern);
    invalidate();
}

Rect ShapeLayer::paintBounds(const Rect& bounds) const {
    if (_path.isEmpty()) return bounds;
    const double half = _strokeColor ? _lineWidth / 2 : 0;
    // The negative inset grows the box by half the line plus one point. A path from x 5 to 20 with
    // a 4 point stroke gives 2 to 23; joined with bounds from 0 to 10, that is 0 to 23.
    const Rect path = _path.bounds().insetBy(-half - 1, -half - 1);
    const double x0 = std::min(bounds.minX(), path.minX()),
                 y0 = std::min(bounds.minY(), path.minY());
    const double x1 = std::max(bounds.maxX(), path.maxX()),
                 y1 = std::max(bounds.maxY(), path.maxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

void ShapeLayer::paintOwnContent(PaintContext& context) const {
    if (_path.isEmpty()) return;
    QPainterPath path = PathAccess::toQPainterPath(_path);
    path.setFillRule(toQtFillRule(_fillRule));
    auto& p = context.painter;
    // The fill goes first, so the inner half of the stroke lies over it.
    if (_fillColor && _fillColor->alpha > 0) p.fillPath(path, toQColor(*_fillColor));
    // Qt draws a pen of width 0 as a one-pixel line, and the dash lengths below are divided by the
    // width, so zero must stop here.
    if (!_strokeColor || _strokeColor->alpha <= 0 || _lineWidth <= 0) return;
    QPen pen(toQColor(*_strokeColor), _lineWidth, Qt::SolidLine, toQtCap(_lineCap),
             toQtJoin(_lineJoin));
    if (!_dashPattern.empty()) {
        // Qt counts dash lengths in line widths; ours are in points.
        QList<qreal> dashes;
        // With a line width of 2, a pattern of 6 and 4 points becomes 3 and 2.
        for (double length : _dashPattern) dashes.push_back(length / _lineWidth);
        pen.setDashPattern(dashes);
    }
    p.strokePath(path, pen);
}

}  // namespace gm::platform
