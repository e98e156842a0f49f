// SPDX-License-Identifier: MIT
// Cost of the retained layer tree against a reference measured in the same run: a grid of 400
// rounded, bordered layers rendered through the tree, against the same shapes drawn with
// QPainter directly into an image of the same size.

#include <benchmark/benchmark.h>

#include "support/ratio_reporter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <map>
#include <string>

#include "platform/layers/layer.h"
#include "platform/layers/layer_renderer.h"

using namespace gm::platform;

namespace {

// Renders a grid of 20 x 20 cells in two ways and prints the layer tree's time divided by that of
// plain painting. The constants and cell() give both sides the same geometry. The tree is built
// once and only its rendering is timed, whereas the direct side makes, paints and finishes a new
// image in each iteration. The main function runs both and reads their times from the reporter by
// name.
constexpr int kColumns = 20, kRows = 20;
constexpr double kWidth = 40, kHeight = 30, kGap = 8;
// A gap follows the last column and row too: 20 * (40 + 8) = 960 wide and 20 * (30 + 8) = 760
// high.
constexpr Size kCanvas{kColumns * (kWidth + kGap), kRows*(kHeight + kGap)};

Rect cell(int column, int row) {
    return {column * (kWidth + kGap), row * (kHeight + kGap), kWidth, kHeight};
}

std::shared_ptr<Layer> grid() {
    auto root = std::make_shared<Layer>();
    root->setFrame({{0, 0}, kCanvas});
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            auto layer = std::make_shared<Layer>();
            layer->setFrame(cell(column, row));
            layer->setBackgroundColor(Color{0.2, 0.4, 0.8, 1});
            layer->setBorderColor(Color{1, 1, 1, 0.5});
            layer->setBorderWidth(1);
            layer->setCornerRadius(4);
            root->addSublayer(layer);
        }
    }
    return root;
}

void BM_LayerTree(benchmark::State& state) {
    const auto root = grid();
    for (auto _ : state) benchmark::DoNotOptimize(renderLayerTree(*root, kCanvas, 1));
}

void BM_DirectPainter(benchmark::State& state) {
    const QColor fill = QColor::fromRgbF(0.2f, 0.4f, 0.8f),
                 border = QColor::fromRgbF(1, 1, 1, 0.5f);
    for (auto _ : state) {
        QImage image(static_cast<int>(kCanvas.width), static_cast<int>(kCanvas.height),
                     QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        for (int row = 0; row < kRows; ++row) {
            for (int column = 0; column < kColumns; ++column) {
                const Rect r = cell(column, row);
                QPainterPath path;
                path.addRoundedRect(QRectF(r.x(), r.y(), r.width(), r.height()), 4, 4);
                painter.fillPath(path, fill);
                QPainterPath edge;
                // A pen of width 1 reaches half a unit to each side of its path, so the path is
                // inset by 0.5 and its radius cut from 4 to 3.5. The first cell's left border then
                // covers x from 0 to 1 and stays within the filled shape.
                edge.addRoundedRect(QRectF(r.x() + 0.5, r.y() + 0.5, r.width() - 1, r.height() - 1),
                                    3.5, 3.5);
                painter.strokePath(edge, QPen(border, 1));
            }
        }
        // Ends painting before the pixels are handed over, so that all drawing is finished within
        // the timed iteration.
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

BENCHMARK(BM_LayerTree);
BENCHMARK(BM_DirectPainter);

}  // namespace

int main(int argc, char** argv) {
    // Must precede the application object, which picks its platform plugin when it is built.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    gm::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double tree = reporter.times["BM_LayerTree"];
    const double direct = reporter.times["BM_DirectPainter"];
    // Guards the division: without a positive reference time no ratio is printed. With 3 ms for
    // the tree and 1.5 ms for the painter it prints 2.00.
    if (direct > 0) {
        std::printf(
            "ratio BM_LayerTree / BM_DirectPainter = %.2f (400 layers through the tree "
            "against the same shapes painted directly)\n",
            tree / direct);
    }
    benchmark::Shutdown();
    return 0;
}
