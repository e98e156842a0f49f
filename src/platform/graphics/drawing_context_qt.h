// SPDX-License-Identifier: MIT
#pragma once

// Platform-internal state of a DrawingContext: the QImage, its QPainter and the graphics-state
// stack. Only code under src/platform includes it.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QTransform>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/graphics/drawing_context.h"

namespace gm::platform {

struct GraphicsState {
    AffineTransform ctm;
    Color fill{0, 0, 0, 1};
    Color stroke{0, 0, 0, 1};
    double lineWidth = 1;
    LineCap cap = LineCap::butt;
    LineJoin join = LineJoin::miter;
    double miterLimit = 10;
    double dashPhase = 0;
    std::vector<double> dash;
    double alpha = 1;
    bool smoothImages = true;
    BlendMode blend = BlendMode::normal;
};

struct DrawingContext::Impl {
    QImage image;
    QPainter painter;
    QTransform deviceToQt;  // y-up device pixels to Qt's y-down pixels
    GraphicsState state;
    std::vector<GraphicsState> saved;
    Path path;  // device space

    // Qt's world transform for user-space drawing at the current CTM.
    QTransform userToQt() const;
};

// Line caps and joins as Qt's pen styles; a miter past the limit falls back to a bevel.
Qt::PenCapStyle toQtCap(LineCap cap);
Qt::PenJoinStyle toQtJoin(LineJoin join);

inline QColor toQColor(Color c) {
    return QColor::fromRgbF(static_cast<float>(c.red), static_cast<float>(c.green),
                            static_cast<float>(c.blue), static_cast<float>(c.alpha));
}

inline std::optional<AffineTransform> inverted(const AffineTransform& t) {
    const double det = t.a * t.d - t.b * t.c;
    if (det == 0 || !std::isfinite(det)) return std::nullopt;
    return AffineTransform{t.d / det,
                           -t.b / det,
                           -t.c / det,
                           t.a / det,
                           (t.c * t.ty - t.d * t.tx) / det,
                           (t.b * t.tx - t.a * t.ty) / det};
}

}  // namespace gm::platform
