// SPDX-License-Identifier: MIT
// Building and sizing a 1,000-row, three-column table of text cells, against a QTableWidget
// holding the same texts sized with resizeColumnsToContents, measured in the same run.

#include <benchmark/benchmark.h>

#include "support/ratio_reporter.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "platform/dispatch/timers.h"
#include "widgets/table/table_view.h"

namespace {

constexpr int kRows = 1000;
constexpr int kColumns = 3;

using Texts = std::vector<std::vector<std::string>>;

// Property names, values of varied length and a short source, as an inspector shows them.
const Texts& texts() {
    static const Texts rows = [] {
        Texts made;
        const char* words[] = {"shutter", "aperture", "focal", "length",   "white",
                               "balance", "exposure", "bias",  "metering", "pattern"};
        for (int i = 0; i < kRows; ++i) {
            std::string value;
            for (int w = 0; w <= i % 7; ++w) value += std::string(words[(i + w) % 10]) + " ";
            made.push_back({"Property " + std::to_string(i), value + std::to_string(i * 37),
                            i % 3 == 0 ? "EXIF" : "file"});
        }
        return made;
    }();
    return rows;
}

void BM_TableView(benchmark::State& state) {
    using namespace gm::widgets;
    gm::platform::ManualClockScope clock;
    for (auto _ : state) {
        auto table = std::make_shared<TableView>();
        table->setColumnsStyle({TableColumnStyle(), TableColumnStyle(), TableColumnStyle()});
        table->setRowStyle(TableRowStyle{.minHeight = 18});
        for (const auto& row : texts()) table->addRow({row[0], row[1], row[2]});
        const Size size = table->sizeToFit();
        benchmark::DoNotOptimize(size);
        clock.clock.fireFrame();  // the coalesced refresh the display would run
        // Every row at least its minimum height, every column as wide as some text.
        if (size.height < kRows * 18.0 || size.width < kColumns * 10.0) {
            state.SkipWithError("the table was not sized to its texts");
            break;
        }
    }
}

void BM_QTableWidgetReference(benchmark::State& state) {
    for (auto _ : state) {
        QTableWidget table(kRows, kColumns);
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < kColumns; ++c) {
                const auto& text =
                    texts()[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
                table.setItem(r, c, new QTableWidgetItem(QString::fromStdString(text)));
            }
        }
        table.resizeColumnsToContents();
        benchmark::DoNotOptimize(table.horizontalHeader()->length());
    }
}

BENCHMARK(BM_TableView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QTableWidgetReference)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    gm::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_TableView", "BM_QTableWidgetReference",
                        "a 1,000-row, three-column table of text cells built and sized, against "
                        "QTableWidget with resizeColumnsToContents (goal: at most 1.0)");
    benchmark::Shutdown();
    return 0;
}
