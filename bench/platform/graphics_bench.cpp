// SPDX-License-Identifier: MIT
// An icon-like drawing (a star filled and stroked under a fitting transform, with a tangent-arc
// corner) through DrawingContext, against the same drawing with QPainter directly.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>

#include "platform/graphics/drawing_context.h"

using namespace gm::platform;

namespace {

// Draws the same star and rounded square in two ways on a 64 x 64 surface, once per timed
// iteration. Both take the star from starPoints, in a 32-unit space that a scale of 2 maps to the
// pixels. Surface and points are made before the clock starts, while clearing, state set-up and
// path building are timed on both sides.
constexpr int kSide = 64;

std::array<Point, 10> starPoints() {
    std::array<Point, 10> points;
    for (int i = 0; i < 10; ++i) {
        // Outer and inner corners alternate in steps of 36 degrees, starting straight up: i = 0
        // gives (16, 31), i = 1 about (12.5, 20.9).
        const double r = i % 2 == 0 ? 15 : 6;
        const double a = std::numbers::pi / 2 + i * std::numbers::pi / 5;
        points[static_cast<std::size_t>(i)] = {16 + r * std::cos(a), 16 + r * std::sin(a)};
    }
    return points;
}

void BM_QPainterIcon(benchmark::State& state) {
    QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    const auto points = starPoints();
    for (auto _ : state) {
        image.fill(0);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Doubles the units and turns the y axis upwards: (16, 31) lands on pixel position (32,
        // 2), near the top.
        painter.setTransform(QTransform(2, 0, 0, -2, 0, kSide));
        QPainterPath path;
        path.moveTo(points[0].x, points[0].y);
        for (std::size_t i = 1; i < points.size(); ++i) path.lineTo(points[i].x, points[i].y);
        path.closeSubpath();
        path.addRoundedRect(QRectF(2, 2, 28, 28), 4, 4);
        painter.setBrush(QColor(20, 40, 200));
        painter.setPen(QPen(QColor(0, 0, 0), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(path);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_DrawingContextIcon(benchmark::State& state) {
    auto context = DrawingContext::create(kSide, kSide, Opacity::withAlpha);
    const auto points = starPoints();
    for (auto _ : state) {
        context->clear(Rect(0, 0, kSide, kSide));
        // Paired with the restore at the end of the iteration; without it the scale would pile up
        // as 2, 4, 8 on the reused context.
        context->saveGState();
        context->scale(2, 2);
        context->setFillColor({20 / 255.0, 40 / 255.0, 200 / 255.0, 1});
        context->setStrokeColor({0, 0, 0, 1});
        context->setLineWidth(1.5);
        context->setLineCap(LineCap::round);
        context->setLineJoin(LineJoin::round);
        context->moveTo(points[0]);
        for (std::size_t i = 1; i < points.size(); ++i) context->lineTo(points[i]);
        context->closePath();
        // Starts 4 units to the right of the corner (2, 2), just where the last of the four arcs
        // of radius 4 ends, so that the outline closes without a gap.
        context->moveTo({6, 2});
        context->addArcToPoint({30, 2}, {30, 30}, 4);
        context->addArcToPoint({30, 30}, {2, 30}, 4);
        context->addArcToPoint({2, 30}, {2, 2}, 4);
        context->addArcToPoint({2, 2}, {30, 2}, 4);
        context->closePath();
        context->drawPath(PathDrawingMode::fillStroke);
        context->restoreGState();
    }
}

}  // namespace

BENCHMARK(BM_QPainterIcon);
BENCHMARK(BM_DrawingContextIcon);
