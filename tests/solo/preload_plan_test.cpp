// SPDX-License-Identifier: MIT
// Where a preload walk starts, how far it looks, and what it does to each picture.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "solo/preload_plan.h"

using namespace gm::solo;

namespace {

struct PlanCase {
    std::int64_t previous;
    std::int64_t index;
    double averageWorkTime;
    std::int64_t start;
    std::int64_t step;
};

TEST(PlanPreload, StepFollowsTheAverageWorkTimeAndTheDirection) {
    const PlanCase cases[] = {
        {10, 11, 0.1, 11, 3},   {11, 10, 0.1, 10, -3},   {10, 11, 0.5, 11, 2},
        {10, 11, 0.005, 11, 5}, {11, 10, 0.005, 10, -5}, {10, 11, 0.3, 11, 3},
        {10, 11, 0.01, 11, 3},  {-1, 0, 0.5, 0, 3},      {-1, 5, 0.005, 4, 3},
    };
    for (const auto& c : cases) {
        const auto plan = planPreload(c.previous, c.index, c.averageWorkTime);
        EXPECT_EQ(plan.start, c.start) << c.previous << "->" << c.index;
        EXPECT_EQ(plan.step, c.step) << c.previous << "->" << c.index;
    }
}

// Records the walk; `unloadsOnRelease` says which releases unload.
struct Recorder : PreloadTarget {
    std::vector<std::pair<std::int64_t, std::uint64_t>> loads;
    std::vector<std::int64_t> releases;
    std::vector<std::int64_t> unloads;
    std::set<std::int64_t> unloadsOnRelease;
    bool allUnload = true;

    void load(std::int64_t index, std::uint64_t priority) override {
        loads.emplace_back(index, priority);
    }
    bool release(std::int64_t index) override {
        releases.push_back(index);
        return allUnload || unloadsOnRelease.count(index) > 0;
    }
    void unload(std::int64_t index) override { unloads.push_back(index); }
};

using Loads = std::vector<std::pair<std::int64_t, std::uint64_t>>;

TEST(WalkPreload, ForwardDecodesAheadAndFreesTheRestFarEndFirst) {
    Recorder r;
    walkPreload(100, 11, 3, kPreloadKeep, r);
    EXPECT_EQ(r.loads, (Loads{{11, 1}, {12, 1}, {13, 2}}));
    // 20 releases that unload (14 to 33), then everything else unloads outright: 34 to 99,
    // then the other side from 0 up to 10.
    ASSERT_EQ(r.releases.size(), 20u);
    EXPECT_EQ(r.releases.front(), 14);
    EXPECT_EQ(r.releases.back(), 33);
    ASSERT_EQ(r.unloads.size(), 66u + 11u);
    EXPECT_EQ(r.unloads.front(), 34);
    EXPECT_EQ(r.unloads[65], 99);
    EXPECT_EQ(r.unloads[66], 0);
    EXPECT_EQ(r.unloads.back(), 10);
}

TEST(WalkPreload, BackwardDecodesBehind) {
    Recorder r;
    walkPreload(100, 10, -3, kPreloadKeep, r);
    EXPECT_EQ(r.loads, (Loads{{10, 1}, {9, 1}, {8, 2}}));
    // The other side starts at the last picture and walks down to 11.
    EXPECT_EQ(r.releases.size() + r.unloads.size(), 97u);
    EXPECT_EQ(r.unloads.back(), 11);
}

TEST(WalkPreload, FirstPictureOfANewScanner) {
    for (auto [index, expected] : {std::pair<std::int64_t, Loads>{0, {{0, 1}, {1, 1}, {2, 2}}},
                                   {5, {{4, 1}, {5, 1}, {6, 2}}}}) {
        Recorder r;
        const auto plan = planPreload(-1, index, 0.1);
        walkPreload(50, plan.start, plan.step, kPreloadKeep, r);
        EXPECT_EQ(r.loads, expected) << index;
    }
}

TEST(WalkPreload, OnlyReleasesThatUnloadSpendTheBudget) {
    Recorder r;
    r.allUnload = false;
    r.unloadsOnRelease = {5, 6};
    walkPreload(10, 0, 3, 2, r);
    // 3 and 4 keep theirs (no budget spent), 5 and 6 unload and use it up, 7 to 9 unload.
    EXPECT_EQ(r.releases, (std::vector<std::int64_t>{3, 4, 5, 6}));
    EXPECT_EQ(r.unloads, (std::vector<std::int64_t>{7, 8, 9}));
}

TEST(WalkPreload, StepFiveAtTheEndOfTheList) {
    Recorder r;
    walkPreload(8, 6, 5, kPreloadKeep, r);
    EXPECT_EQ(r.loads, (Loads{{6, 1}, {7, 1}}));
    EXPECT_EQ(r.releases.size(), 6u);  // 0 to 5
}

}  // namespace
