// SPDX-License-Identifier: MIT
// The toolbar row's arithmetic: insets, title narrowing, overflow and placement.

#include <gtest/gtest.h>

#include "app/tool_bar_layout.h"

namespace gm::app {
namespace {

// One row of the table, in points. The title is the width its text would like, and expectedMore is
// the room the overflow item takes with its gap, 14 + 14 = 28, or 0 when the whole row fits.
struct LayoutCase {
    const char* name;
    double available;  // the bar is 20 wider (insets 10 and 10)
    double title;
    std::vector<double> items;
    double expectedTitle;
    double expectedMore;
    int shownItems;
};

const std::vector<double> kThree{14, 14, 14};

class ToolBarLayoutTable : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ToolBarLayoutTable, NarrowsTheTitleThenOverflows) {
    const auto& c = GetParam();
    const auto layout = layoutToolBar(c.available + 20, false, c.title, c.items);
    EXPECT_DOUBLE_EQ(layout.available, c.available);
    EXPECT_DOUBLE_EQ(layout.title, c.expectedTitle);
    EXPECT_DOUBLE_EQ(layout.more, c.expectedMore);
    int shown = 0;
    for (const auto& x : layout.itemX) shown += x.has_value() ? 1 : 0;
    EXPECT_EQ(shown, c.shownItems);
    // The overflow item has a place exactly when room was set aside for it.
    EXPECT_EQ(layout.moreX.has_value(), c.expectedMore > 0);
}

// An item takes its face and a 14-point gap, so kThree needs 84. Of 300 points that leaves the
// title 216, and of 150 it leaves 66. Of 140 it would leave 56, under the title's minimum of 60,
// so the row overflows: 140 - 60 - 28 = 52 holds one item of 28 but not two.
INSTANTIATE_TEST_SUITE_P(
    Cases, ToolBarLayoutTable,
    ::testing::Values(LayoutCase{"everything_fits", 300, 100, kThree, 100, 0, 3},
                      LayoutCase{"long_title_narrows", 300, 400, kThree, 216, 0, 3},
                      LayoutCase{"title_keeps_its_minimum", 150, 400, kThree, 66, 0, 3},
                      LayoutCase{"overflow_keeps_one_item", 140, 400, kThree, 60, 28, 1},
                      // 60 + 28 + 28 = 116: the first item's room fills what is left exactly.
                      LayoutCase{"exact_fit_shows_the_item", 116, 400, kThree, 60, 28, 1},
                      LayoutCase{"one_short_shows_none", 115, 400, kThree, 60, 28, 0},
                      LayoutCase{"no_room_leaves_only_more", 20, 400, kThree, -8, 28, 0},
                      LayoutCase{"no_items_title_takes_all", 200, 500, {}, 200, 0, 0}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(ToolBarLayout, InsetClearsTheWindowButtonsOnlyWhenSpanning) {
    EXPECT_DOUBLE_EQ(layoutToolBar(500, true, 50, {}).left, 80);
    // 500 less 80 on the left and 10 on the right.
    EXPECT_DOUBLE_EQ(layoutToolBar(500, true, 50, {}).available, 410);
    EXPECT_DOUBLE_EQ(layoutToolBar(500, false, 50, {}).left, 10);
}

TEST(ToolBarLayout, RowIsRightAlignedWithFourteenPointGaps) {
    // Two faces and a separator; the last face ends at the right inset.
    const auto layout = layoutToolBar(400, false, 50, {14, 1, 14});
    ASSERT_EQ(layout.itemX.size(), 3u);
    for (const auto& x : layout.itemX) ASSERT_TRUE(x.has_value());
    // Worked back from 390, the items start at 376, 361 and 333.
    EXPECT_DOUBLE_EQ(*layout.itemX[2] + 14, 390);
    EXPECT_DOUBLE_EQ(*layout.itemX[1] + 1 + 14, *layout.itemX[2]);
    EXPECT_DOUBLE_EQ(*layout.itemX[0] + 14 + 14, *layout.itemX[1]);
}

TEST(ToolBarLayout, MoreItemEndsAtTheRightInsetAfterTheShownPrefix) {
    // 160 less both insets is 140, the overflowing case above: the overflow item spans 136 to 150
    // and the first item 108 to 122.
    const auto layout = layoutToolBar(160, false, 400, kThree);
    ASSERT_TRUE(layout.moreX.has_value());
    EXPECT_DOUBLE_EQ(*layout.moreX + 14, 150);
    ASSERT_EQ(layout.itemX.size(), 3u);
    ASSERT_TRUE(layout.itemX[0].has_value());
    EXPECT_DOUBLE_EQ(*layout.itemX[0] + 14, 150 - 28);
    EXPECT_FALSE(layout.itemX[1].has_value());
    EXPECT_FALSE(layout.itemX[2].has_value());
}

TEST(ToolBarLayout, TitleOfTenHidesAndAboveShows) {
    ToolBarLayout layout;
    layout.title = 10;
    EXPECT_FALSE(layout.showsTitle());
    // The bound is strict: a title of exactly 10 is hidden.
    layout.title = 10.5;
    EXPECT_TRUE(layout.showsTitle());
}

TEST(ToolBarLayout, FullRowsNeedTheirKnownRoom) {
    // The solo set: 12 command faces and 4 separators.
    std::vector<double> solo(12, 14);
    solo.insert(solo.end(), 4, 1);
    // 12 faces of 28 and 4 separators of 15 need 396, beside a title of 60.
    EXPECT_DOUBLE_EQ(layoutToolBar(80 + 60 + 396 + 10, true, 60, solo).more, 0);
    EXPECT_DOUBLE_EQ(layoutToolBar(80 + 60 + 395 + 10, true, 60, solo).more, 28);
    // A title that wants less than the minimum is given only its own 30, so a narrower bar still
    // holds the row.
    EXPECT_DOUBLE_EQ(layoutToolBar(80 + 30 + 396 + 10, true, 30, solo).more, 0);
}

}  // namespace
}  // namespace gm::app
