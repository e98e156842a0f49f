// SPDX-License-Identifier: MIT
// The benchmarks' ratio printer reads one time per benchmark: the run's own, or the median of
// its repetitions, never the spread or the coefficient of variation reported after them.
#include "support/ratio_reporter.h"

#include <gtest/gtest.h>

#include <sstream>

namespace gm::bench {
namespace {

using Run = benchmark::BenchmarkReporter::Run;

Run run(const std::string& name, double seconds, const std::string& aggregate = "") {
    Run r;
    r.run_name.function_name = name;
    r.iterations = 1;
    r.real_accumulated_time = seconds;
    r.time_unit = benchmark::kMillisecond;
    if (!aggregate.empty()) {
        r.run_type = Run::RT_Aggregate;
        r.aggregate_name = aggregate;
    }
    if (aggregate == "cv") r.aggregate_unit = benchmark::StatisticUnit::kPercentage;
    return r;
}

class RatioReporterTest : public ::testing::Test {
  protected:
    RatioReporterTest() {
        reporter.SetOutputStream(&out);
        reporter.SetErrorStream(&out);
    }
    std::ostringstream out;
    RatioReporter reporter;
};

TEST_F(RatioReporterTest, ASingleRunGivesItsOwnTime) {
    reporter.ReportRuns({run("BM_A", 0.004)});
    EXPECT_DOUBLE_EQ(reporter.times.at("BM_A"), 4.0);
}

TEST_F(RatioReporterTest, RepetitionsGiveTheirMedian) {
    // As Google Benchmark reports five repetitions: each run, then the aggregates.
    reporter.ReportRuns({run("BM_A", 0.002), run("BM_A", 0.009), run("BM_A", 0.003),
                         run("BM_A", 0.004), run("BM_A", 0.005)});
    reporter.ReportRuns({run("BM_A", 0.0046, "mean"), run("BM_A", 0.004, "median"),
                         run("BM_A", 0.0027, "stddev"), run("BM_A", 0.59, "cv")});
    reporter.ReportRuns({run("BM_B", 0.001), run("BM_B", 0.003), run("BM_B", 0.002)});
    reporter.ReportRuns({run("BM_B", 0.002, "mean"), run("BM_B", 0.002, "median"),
                         run("BM_B", 0.001, "stddev"), run("BM_B", 0.5, "cv")});
    EXPECT_DOUBLE_EQ(reporter.times.at("BM_A"), 4.0);
    EXPECT_DOUBLE_EQ(reporter.times.at("BM_B"), 2.0);
}

}  // namespace
}  // namespace gm::bench
