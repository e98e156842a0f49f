// SPDX-License-Identifier: MIT
// Runs the platform benchmarks and prints each one's ratio against its reference.

#include <benchmark/benchmark.h>

#include "support/ratio_reporter.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <string>

// Runs the benchmarks that other sources register, with a temporary configuration folder and,
// unless the caller chose a platform, without a screen, then prints two ratios looked up by
// benchmark name.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    // Must be set before the benchmarks run: settings_bench.cpp writes to the generic config
    // location, which follows this variable on Linux.
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    gm::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio(
        "BM_DrawingContextIcon", "BM_QPainterIcon",
        "an icon-like fill and stroke through the drawing context against raw QPainter");
    reporter.printRatio("BM_SettingsSet", "BM_SaveFileReference",
                        "one settings change saved against writing the same bytes with QSaveFile");
    benchmark::Shutdown();
    return 0;
}
