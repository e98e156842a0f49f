// SPDX-License-Identifier: MIT
// What one changed label costs on screen: the area its change repaints against the window's
// area, and the time of that repaint against repainting the whole window, in one run.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/dispatch/dispatch.h"
#include "platform/views/view.h"
#include "platform/windows/window.h"
#include "support/ratio_reporter.h"
#include "widgets/label_layer.h"

namespace {

using gm::platform::Color;
using gm::platform::Layer;
using gm::platform::Rect;
using gm::platform::View;
using gm::platform::Window;
using gm::widgets::LabelLayer;

const Rect kWindowFrame{100, 100, 1200, 800};

// A window showing a large picture (a gradient of many small tiles) under one label.
struct Scene {
    std::shared_ptr<Window> window = std::make_shared<Window>(kWindowFrame);
    std::shared_ptr<View> content = std::make_shared<View>(Rect{0, 0, 1200, 800});
    std::shared_ptr<LabelLayer> label = LabelLayer::make({}, "Loading 0 of 1000");
    int counter = 0;

    Scene() {
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 30; ++x) {
                auto tile = std::make_shared<Layer>();
                tile->setFrame({x * 40.0, y * 40.0, 40, 40});
                tile->setBackgroundColor(Color{x / 30.0, y / 20.0, 0.5, 1});
                tile->setCornerRadius(6);
                content->layer()->addSublayer(tile);
            }
        }
        label->setFrame({40, 40, 200, 24});
        label->setBackgroundColor(Color{1, 1, 1, 0.8});
        content->layer()->addSublayer(label);
        window->setContentView(content);
        window->orderFront();
        paint();
    }

    // Waits for the next paint of the content view; returns the area it covered.
    double paint() {
        gm::platform::runMainUntil([&] { return content->lastPaintArea() > 0; }, 2);
        const double area = content->lastPaintArea();
        resetPaintArea();
        return area;
    }
    void resetPaintArea() {
        // A paint of nothing sets no area: run the loop dry first.
        gm::platform::drainMainQueue();
        QCoreApplication::processEvents();
        content->resetPaintArea();
    }
    void changeLabel() { label->setText("Loading " + std::to_string(++counter) + " of 1000"); }
};

// Made and freed inside main, while the application object lives.
std::unique_ptr<Scene> theScene;

Scene& scene() {
    if (!theScene) theScene = std::make_unique<Scene>();
    return *theScene;
}

void BM_RepaintOneLabel(benchmark::State& state) {
    auto& s = scene();
    double area = 0;
    for (auto _ : state) {
        s.changeLabel();
        area = s.paint();
    }
    state.counters["area"] = area;
}

void BM_RepaintWholeWindow(benchmark::State& state) {
    auto& s = scene();
    double area = 0;
    for (auto _ : state) {
        s.content->setNeedsDisplay();
        area = s.paint();
    }
    state.counters["area"] = area;
}

BENCHMARK(BM_RepaintOneLabel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RepaintWholeWindow)->Unit(benchmark::kMicrosecond);

void printAreas() {
    auto& s = scene();
    s.changeLabel();
    const double repainted = s.paint();
    const Rect label = s.label->frame();
    const double windowArea = kWindowFrame.width() * kWindowFrame.height();
    std::printf(
        "area repainted for one label change = %.0f square points; label %.0f; window %.0f\n",
        repainted, label.width() * label.height(), windowArea);
    std::printf(
        "ratio repainted / window area = %.4f (goal: at most the label's own share, %.4f)\n",
        repainted / windowArea, label.width() * label.height() / windowArea);
    std::printf("ratio repainted / label area = %.2f (1 means exactly the label)\n",
                repainted / (label.width() * label.height()));
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    gm::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_RepaintOneLabel", "BM_RepaintWholeWindow",
                        "repainting after one label change against repainting the window");
    printAreas();
    theScene.reset();
    benchmark::Shutdown();
    gm::platform::beginQuit();
    return 0;
}
