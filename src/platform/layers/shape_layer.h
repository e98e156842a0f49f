// SPDX-License-Identifier: MIT
#pragma once

// A layer that fills and strokes a path given in its own coordinates, above its background and
// below its sublayers. Main thread only.

#include <vector>

#include "platform/graphics/drawing_context.h"
#include "platform/graphics/path.h"
#include "platform/layers/layer.h"

namespace gm::platform {

class ShapeLayer : public Layer {
  public:
    const Path& path() const { return _path; }
    void setPath(Path path);
    // Opaque black unless set; absent: no fill.
    std::optional<Color> fillColor() const { return _fillColor; }
    void setFillColor(std::optional<Color> color);
    // Absent unless set: no stroke.
    std::optional<Color> strokeColor() const { return _strokeColor; }
    void setStrokeColor(std::optional<Color> color);
    double lineWidth() const { return _lineWidth; }
    void setLineWidth(double width);
    FillRule fillRule() const { return _fillRule; }
    void setFillRule(FillRule rule);
    void setLineCap(LineCap cap);
    void setLineJoin(LineJoin join);
    // Dash and gap lengths in points; empty: a solid line.
    void setLineDashPattern(std::vector<double> pattern);

    void paintOwnContent(PaintContext& context) const override;
    // The path may reach past the bounds; its stroke by half the line width.
    Rect paintBounds(const Rect& bounds) const override;

  private:
    Path _path;
    std::optional<Color> _fillColor = Color{0, 0, 0, 1};
    std::optional<Color> _strokeColor;
    double _lineWidth = 1;
    FillRule _fillRule = FillRule::nonZero;
    LineCap _lineCap = LineCap::butt;
    LineJoin _lineJoin = LineJoin::miter;
    std::vector<double> _dashPattern;
};

}  // namespace gm::platform
