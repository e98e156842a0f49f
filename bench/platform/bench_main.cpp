// SPDX-License-Identifier: MIT
// Runs the platform benchmarks and prints each one's ratio against its reference.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <string>

namespace {

// Keeps each benchmark's time per iteration so that main can print the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, double> nanoseconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) nanoseconds[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

void printRatio(const RatioReporter& r, const char* what, const char* ref, const char* label) {
    const auto a = r.nanoseconds.find(what), b = r.nanoseconds.find(ref);
    if (a == r.nanoseconds.end() || b == r.nanoseconds.end() || b->second <= 0) return;
    std::printf("ratio %s / %s = %.2f (%s)\n", what, ref, a->second / b->second, label);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatio(reporter, "BM_DrawingContextIcon", "BM_QPainterIcon",
               "an icon-like fill and stroke through the drawing context against raw QPainter");
    printRatio(reporter, "BM_SettingsSet", "BM_SaveFileReference",
               "one settings change saved against writing the same bytes with QSaveFile");
    benchmark::Shutdown();
    return 0;
}
