// SPDX-License-Identifier: MIT
// A long burst of works on the queue: its pauses stay a small share of its time, however long
// it runs, and the measured work time keeps counting them.

#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "imaging/promise_work.h"
#include "imaging/work_queue.h"
#include "platform/dispatch/dispatch.h"
#include "platform/dispatch/timers.h"

namespace gm::imaging {
namespace {

// Runs each body by hand; a pause moves the manual clock on, as the sleeping worker would.
class ClockedRunner final : public WorkQueue::Runner {
  public:
    explicit ClockedRunner(platform::ManualClock& clock) : _clock(clock) {}
    void submit(std::function<void()> body) override { bodies.push_back(std::move(body)); }
    void pause(double seconds) override {
        pauses.push_back(seconds);
        _clock.advance(seconds);
    }

    std::deque<std::function<void()>> bodies;
    std::vector<double> pauses;

  private:
    platform::ManualClock& _clock;
};

struct Burst {
    const char* name;
    std::uint64_t priority;
    double workSeconds;
    int works;
    // The longest pause any start may get.
    double longestPause;
};

class BurstThrottleTest : public ::testing::TestWithParam<Burst> {
  protected:
    platform::ManualClockScope clock;
    std::shared_ptr<ClockedRunner> runner = std::make_shared<ClockedRunner>(clock.clock);
    WorkQueue queue{"burst", 3, runner};
    AnyObject holder = std::make_shared<int>(0);

    // One work of the burst: started, running for `seconds` of the manual clock, resolved.
    void runWork(const Burst& burst) {
        queue.add(PromiseWork::make(
            nullptr, holder, 0, burst.priority,
            [this, seconds = burst.workSeconds](const WorkResolve& resolve, const WorkReject&) {
                clock.clock.advance(seconds);
                resolve({});
            }));
        auto body = std::move(runner->bodies.front());
        runner->bodies.pop_front();
        body();
        platform::drainMainQueue();
    }
};

TEST_P(BurstThrottleTest, PausesStayWithinATenthOfTheMeanWorkTime) {
    const Burst burst = GetParam();
    const double begin = clock.clock.now();
    double measured = 0;
    for (int i = 0; i < burst.works; ++i) {
        const double mean = queue.averageWorkTime();
        const std::size_t before = runner->pauses.size();
        runWork(burst);
        if (runner->pauses.size() == before) {
            measured += burst.workSeconds;
            continue;
        }
        const double pause = runner->pauses.back();
        ASSERT_LE(pause, mean / 10 + 1e-12) << burst.name << " work " << i;
        ASSERT_LE(pause, burst.longestPause + 1e-12) << burst.name << " work " << i;
        // A paused work's duration holds its pause twice: once in the elapsed time, once
        // through its earlier start.
        measured += burst.workSeconds + 2 * pause;
    }
    const double elapsed = clock.clock.now() - begin;
    const double unthrottled = burst.works * burst.workSeconds;
    EXPECT_LE(elapsed, unthrottled * 1.15) << burst.name;
    EXPECT_NEAR(queue.averageWorkTime(), measured / burst.works, 1e-9) << burst.name;
    if (burst.workSeconds > 0) {
        EXPECT_FALSE(runner->pauses.empty()) << burst.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Bursts, BurstThrottleTest,
    ::testing::Values(
        // 2,000 small header reads: the count-based pause would reach 0.2 s each.
        Burst{"header reads", 4, 0.001, 2000, 0.0001 * 2000},
        // Preloads of priority 10 pause five times longer, still bounded by the mean.
        Burst{"preloads", 10, 0.002, 600, 0.0005 * 600},
        // Very long works reach the one-second ceiling.
        Burst{"long works", 10, 30, 2100, 1.0},
        // Works that take no time at all are never paused.
        Burst{"instant works", 4, 0, 100, 0}),
    [](const ::testing::TestParamInfo<Burst>& test) {
        std::string name = test.param.name;
        for (char& c : name) {
            if (c == ' ') c = '_';
        }
        return name;
    });

}  // namespace
}  // namespace gm::imaging
