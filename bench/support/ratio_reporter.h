// SPDX-License-Identifier: MIT
#pragma once

// A console reporter that keeps each benchmark's real time per iteration (in that benchmark's
// own time unit), so that main can print ratios measured in the same run. Under
// --benchmark_repetitions it keeps the median of the repetitions. Main thread only.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace gm::bench {

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    // By benchmark function name.
    std::map<std::string, double> times;

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) record(run);
        ConsoleReporter::ReportRuns(runs);
    }

    // A repetition's time stands until the median of the repetitions comes; the other
    // aggregates (mean, spread, and the coefficient of variation, which is no time) are not
    // times of a run.
    void record(const Run& run) {
        const std::string& name = run.run_name.function_name;
        if (run.run_type == Run::RT_Aggregate) {
            if (run.aggregate_name != "median") return;
            _medians.insert(name);
        } else if (_medians.contains(name)) {
            return;
        }
        times[name] = run.GetAdjustedRealTime();
    }

    // Prints "ratio WHAT / REF = x (label)" when both ran.
    void printRatio(const char* what, const char* ref, const char* label) const {
        const auto a = times.find(what), b = times.find(ref);
        if (a == times.end() || b == times.end() || b->second <= 0) return;
        std::printf("ratio %s / %s = %.2f (%s)\n", what, ref, a->second / b->second, label);
    }

  private:
    std::set<std::string> _medians;
};

}  // namespace gm::bench
