// SPDX-License-Identifier: MIT
#pragma once

// A console reporter that keeps each benchmark's real time per iteration (in that benchmark's
// own time unit), so that main can print ratios measured in the same run. Main thread only.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace gm::bench {

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    // By benchmark function name.
    std::map<std::string, double> times;

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) times[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints "ratio WHAT / REF = x (label)" when both ran.
    void printRatio(const char* what, const char* ref, const char* label) const {
        const auto a = times.find(what), b = times.find(ref);
        if (a == times.end() || b == times.end() || b->second <= 0) return;
        std::printf("ratio %s / %s = %.2f (%s)\n", what, ref, a->second / b->second, label);
    }
};

}  // namespace gm::bench
