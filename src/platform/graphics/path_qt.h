// SPDX-License-Identifier: MIT
#pragma once

// Platform-internal bridge between Path and QPainterPath. Only code under src/platform includes it.

#include <QPainterPath>
#include <QTransform>

#include "platform/graphics/path.h"

namespace gm::platform {

struct Path::Data {
    QPainterPath path;
};

struct PathAccess {
    // The painter path, in the same coordinates as the Path (no flip applied).
    static const QPainterPath& toQPainterPath(const Path& path);
    static Path fromQPainterPath(const QPainterPath& path);
    // Appends `piece` to `target`, joining its first point to target's current point by a line
    // (a new sub-path when target has no current point).
    static void connect(Path& target, const Path& piece);
};

inline QTransform toQTransform(const AffineTransform& t) {
    return QTransform(t.a, t.b, t.c, t.d, t.tx, t.ty);
}

inline Qt::FillRule toQtFillRule(FillRule rule) {
    return rule == FillRule::evenOdd ? Qt::OddEvenFill : Qt::WindingFill;
}

}  // namespace gm::platform
