// SPDX-License-Identifier: MIT
#include "thumbnails/display_plan.h"

#include <gtest/gtest.h>

namespace gm::thumbnails {
namespace {

// A view at 1000..1600, the display band 500..3500 and the preload band 0..5000.
const Rect visible(0, 1000, 800, 600);
const DisplayBands bands{{0, 500, 800, 3000}, {0, 0, 800, 5000}};

Rect at(double y) {
    return {10, y, 100, 100};
}

TEST(DisplayPlan, EachCardGetsTheOutcomeOfWhereItLies) {
    const std::vector<PlanCard> cards = {
        {Rect(), false, 1},     // 0: no aspect: untouched
        {at(1100), true, 10},   // 1: on screen, hidden: displayed at 4
        {at(3000), true, 10},   // 2: display band only: displayed at 5
        {at(1200), false, 10},  // 3: already shown: counted only
        {at(4000), true, 10},   // 4: preload band, hidden: preloaded
        {at(4200), false, 10},  // 5: preload band, shown: hidden and unloaded
        {at(9000), true, 10},   // 6: far, hidden: nothing
        {at(9100), false, 10},  // 7: far, shown: hidden and unloaded
    };
    const DisplayPlan plan = DisplayPlanner::plan(cards, bands, visible, 1000);
    ASSERT_EQ(plan.display.size(), 2U);
    EXPECT_EQ(plan.display[0].index, 1U);
    EXPECT_EQ(plan.display[0].priority, 4);
    EXPECT_EQ(plan.display[1].index, 2U);
    EXPECT_EQ(plan.display[1].priority, 5);
    EXPECT_EQ(plan.preload, std::vector<std::size_t>{4});
    EXPECT_EQ(plan.unload, (std::vector<std::size_t>{5, 7}));
    EXPECT_EQ(plan.cost, 40U);
}

TEST(DisplayPlan, TheBudgetCountsTheDisplayBandFirstAndStopsAtTheFirstMiss) {
    struct Case {
        const char* name;
        std::uint64_t budget;
        std::vector<std::size_t> preload;
        std::uint64_t cost;
    };
    // Display band: 60 bytes; preload candidates of 30, 5 and 5 bytes.
    const std::vector<PlanCard> cards = {
        {at(1100), true, 60}, {at(4000), true, 30}, {at(4100), true, 5}, {at(4200), true, 5}};
    for (const Case& c :
         {Case{"room for all", 101, {1, 2, 3}, 100},
          Case{"the first miss ends preloading", 90, {}, 90},
          Case{"the display band alone fills it", 60, {}, 60}, Case{"overfull", 10, {}, 60}}) {
        SCOPED_TRACE(c.name);
        const DisplayPlan plan = DisplayPlanner::plan(cards, bands, visible, c.budget);
        EXPECT_EQ(plan.display.size(), 1U) << "display cards show whatever the budget";
        EXPECT_EQ(plan.preload, c.preload);
        EXPECT_EQ(plan.cost, c.cost);
    }
}

TEST(DisplayPlan, PreloadsAboveTheDisplayBandWaitForTheBandsOwnCost) {
    // Scrolling down, the preload band reaches above the display band: its cards come first in
    // document order but are admitted only against what the display band already holds.
    const DisplayBands down{{0, 500, 800, 3000}, {0, 0, 800, 5000}};
    const std::vector<PlanCard> cards = {
        {at(100), true, 30}, {at(1100), true, 60}, {at(3000), false, 20}};
    struct Case {
        std::uint64_t budget;
        std::vector<std::size_t> preload;
    };
    for (const Case& c : {Case{111, {0}}, Case{110, {}}, Case{80, {}}}) {
        SCOPED_TRACE(c.budget);
        const DisplayPlan plan = DisplayPlanner::plan(cards, down, visible, c.budget);
        EXPECT_EQ(plan.preload, c.preload);
        EXPECT_EQ(plan.display.size(), 1U);
        std::uint64_t held = 60 + 20;
        for (std::size_t i : plan.preload) held += cards[i].memoryCost;
        if (!plan.preload.empty()) {
            EXPECT_LT(held, c.budget) << "preloads stay within the budget";
        }
    }
}

TEST(DisplayPlan, APreloadBandWithoutHeightPreloadsNothing) {
    // Above half a second per work the preload factor is 0; a card straddling the band's
    // line is not warmed, and a shown card there is still released.
    const DisplayBands slow{{0, 500, 800, 1600}, {0, 4050, 800, 0}};
    const std::vector<PlanCard> cards = {{at(4000), true, 1}, {at(4020), false, 1}};
    const DisplayPlan plan = DisplayPlanner::plan(cards, slow, visible, 1000);
    EXPECT_TRUE(plan.preload.empty());
    EXPECT_EQ(plan.unload, std::vector<std::size_t>{1});
}

TEST(DisplayPlan, HugeCostsSaturateInsteadOfWrapping) {
    const std::vector<PlanCard> cards = {
        {at(1100), true, UINT64_MAX}, {at(1200), true, 2}, {at(4000), true, 1}};
    const DisplayPlan plan = DisplayPlanner::plan(cards, bands, visible, 1000);
    EXPECT_EQ(plan.cost, UINT64_MAX);
    EXPECT_TRUE(plan.preload.empty());
}

TEST(DisplayPlan, PreloadPriorityIsTheDistanceToTheViewsCentre) {
    struct Case {
        Rect frame;
        std::uint64_t priority;
    };
    for (const Case& c : {Case{{0, 1250, 100, 100}, 1}, Case{{0, 1250.5, 100, 100}, 1},
                          Case{{0, 3250.7, 100, 100}, 2000}, Case{{0, -750, 100, 100}, 2000},
                          Case{{0, 1e30, 100, 100}, UINT64_MAX}}) {
        EXPECT_EQ(DisplayPlanner::preloadPriority(c.frame, visible), c.priority);
    }
}

}  // namespace
}  // namespace gm::thumbnails
