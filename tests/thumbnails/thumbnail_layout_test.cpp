// SPDX-License-Identifier: MIT
#include "thumbnails/thumbnail_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "layout_test_support.h"

namespace gm::thumbnails {
namespace {

using testing::Cards;

// Pictures of ratio 1.5 and a 4 : 1 panorama, large enough never to be capped.
constexpr std::pair<double, double> landscape{1500, 1000};
constexpr std::pair<double, double> panorama{4000, 1000};
// Room left and right of a single full-width card is one space of 6 on each side, hence the 988
// (1000 - 12) in many frames below.
constexpr double W = 1000;

ThumbnailLayout layoutOf(LayoutMode mode, std::int64_t column, double space = 6) {
    return ThumbnailLayout({mode, column, space});
}

TEST(ThumbnailLayout, ListRowsIgnoreTheColumnCount) {
    for (std::int64_t column : {1, 2, 5}) {
        Cards cards({landscape, panorama, landscape}, W);
        const Size size = layoutOf(LayoutMode::list, column).layout(cards.list, W);
        // Rows step by 36, the fixed height of 30 plus one space of 6, so the panorama gets the
        // same row as the others.
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(cards[i].frame, Rect(6, 6 + 36.0 * static_cast<double>(i), 988, 30));
        // The space after the last row counts: 6 + 3 * 36 = 114.
        EXPECT_EQ(size, (Size{W, 6 + 3 * 36}));
    }
}

TEST(ThumbnailLayout, OneColumnSizesEachCardToTheWidth) {
    for (LayoutMode mode : {LayoutMode::adaptive, LayoutMode::masonry}) {
        Cards cards({{400, 300}, {400, 300}}, W);
        const Size size = layoutOf(mode, 1).layout(cards.list, W);
        // The card takes the full 988, but its picture is not enlarged past its own 300 pixels:
        // 300 + 24 = 324. At the width's scale it would be over 700 high.
        EXPECT_EQ(cards[0].frame, Rect(6, 6, 988, 324));
        EXPECT_EQ(cards[1].frame, Rect(6, 336, 988, 324));
        // 336 + 324 + 6 = 666: a single column ends one space below its last card.
        EXPECT_EQ(size, (Size{W, 666}));
    }
}

TEST(ThumbnailLayout, AdaptiveRowsFillTheWidthAndTheLastRowKeepsItsHeight) {
    // Seven cards at three columns make two full rows and one card left over. That card's
    // thumbnail height works out as (1000 - 24 - 8) / (1.5 + 2 * 1.2) = 248, which gives a card of
    // 248 * 1.5 + 8 = 380 by 248 + 24 = 272.
    Cards cards(std::vector(7, landscape), W);
    const Size size = layoutOf(LayoutMode::adaptive, 3).layout(cards.list, W);
    // Full rows: thumbnails 211 high, cards 324 x 235, spread with gaps of 8.
    for (std::size_t row = 0; row < 2; ++row) {
        // Four spaces of 6 and 8 of padding per card leave 1000 - 24 - 24 = 952 for a total ratio
        // of 4.5, so 211 rounded down. Three cards of 324 then leave 16 of the 988 for two gaps,
        // which is why they are 8 and not 6.
        const double y = 6 + 241.0 * static_cast<double>(row);
        EXPECT_EQ(cards[3 * row].frame, Rect(6, y, 324, 235));
        EXPECT_EQ(cards[3 * row + 1].frame, Rect(338, y, 324, 235));
        EXPECT_EQ(cards[3 * row + 2].frame, Rect(670, y, 324, 235));
    }
    // The last card counts two missing cards of ratio 1.2 and is neither spread nor stretched.
    EXPECT_EQ(cards[6].frame, Rect(6, 488, 380, 272));
    // With several columns the height ends two spaces below the last card: 488 + 272 + 12 = 772.
    EXPECT_EQ(size, (Size{W, 772}));
}

struct WideCase {
    const char* name;
    std::int64_t column;
    std::vector<std::pair<double, double>> pixels;
    // Frames are in the order of the cards, not of their places: in "middle" the second entry is
    // the panorama, though it lies below the third and fourth cards.
    std::vector<Rect> frames;
    double height;
};

// A wide card follows the row it would break; one that breaks no row keeps its place.
TEST(ThumbnailLayout, WideCardsWaitForTheRowAndTakeOneOfTheirOwn) {
    // A wide card spans 988, but its height still counts the missing cards of its row at ratio
    // 1.2: with three columns (1000 - 24 - 8) / (4 + 2.4) = 151, plus 24 is 175; with two, (1000 -
    // 18 - 8) / 5.2 = 187, plus 24 is 211. In "last" the two cards before it form an unfilled row,
    // so they keep gaps of 6.
    const std::vector<WideCase> cases = {
        {"middle",
         3,
         {landscape, panorama, landscape, landscape, landscape},
         {{6, 6, 324, 235},
          {6, 247, 988, 175},
          {338, 6, 324, 235},
          {670, 6, 324, 235},
          {6, 428, 380, 272}},
         712},
        {"first, before any row",
         3,
         {panorama, landscape, landscape, landscape, landscape},
         {{6, 6, 988, 175},
          {6, 187, 324, 235},
          {338, 187, 324, 235},
          {670, 187, 324, 235},
          {6, 428, 380, 272}},
         712},
        {"last",
         3,
         {landscape, landscape, panorama},
         {{6, 6, 350, 252}, {362, 6, 350, 252}, {6, 264, 988, 175}},
         451},
        {"after a full row",
         2,
         {landscape, landscape, panorama},
         {{6, 6, 491, 346}, {503, 6, 491, 346}, {6, 364, 988, 211}},
         587},
    };
    for (const WideCase& c : cases) {
        SCOPED_TRACE(c.name);
        Cards cards(c.pixels, W);
        const Size size = layoutOf(LayoutMode::adaptive, c.column).layout(cards.list, W);
        for (std::size_t i = 0; i < c.frames.size(); ++i) EXPECT_EQ(cards[i].frame, c.frames[i]);
        EXPECT_EQ(size.height, c.height);
    }
}

TEST(ThumbnailLayout, UnmeasurableRowsGetAFiniteFallbackHeight) {
    struct Case {
        const char* name;
        double width;
        std::pair<double, double> pixels;
    };
    // At width 10 the three spaces of two columns (18) already exceed the room; a picture of 1 x
    // 100000 has a ratio near zero to divide by.
    for (const Case& c : {Case{"narrower than its gaps", 10, landscape},
                          Case{"no usable aspect", W, {1, 100000}}}) {
        SCOPED_TRACE(c.name);
        Cards cards({c.pixels, c.pixels}, c.width);
        const Size size = layoutOf(LayoutMode::adaptive, 2).layout(cards.list, c.width);
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_TRUE(std::isfinite(cards[i].frame.height()));
            // Taking off the top padding and the 20 below the picture leaves the thumbnail's
            // height, which must stay at least 1.
            EXPECT_GE(cards[i].frame.height() - cards[i].padding().top - 20, 1);
        }
        EXPECT_TRUE(std::isfinite(size.height));
    }
}

TEST(ThumbnailLayout, MasonryFillsTheShortestColumnWithTiesToTheLeft) {
    Cards cards({landscape, {1000, 1000}, landscape, landscape, landscape}, W);
    const Size size = layoutOf(LayoutMode::masonry, 3).layout(cards.list, W);
    // Three columns have four spaces around them: 1000 - 4 * 6 = 976.
    const double columnWidth = 976.0 / 3;
    const double x1 = 6 + 1 * (columnWidth + 6), x2 = 6 + 2 * (columnWidth + 6);
    // Column width 325.33: a 3 : 2 card is 235 high, a square one 341; no top space.
    EXPECT_EQ(cards[0].frame.origin, (Point{6, 0}));
    EXPECT_EQ(cards[1].frame.origin, (Point{x1, 0}));
    EXPECT_EQ(cards[2].frame.origin, (Point{x2, 0}));
    // After the first three cards the columns end at 241, 347 and 241, so the fourth card takes
    // the left one of the tie and the fifth the right column.
    EXPECT_EQ(cards[3].frame.origin, (Point{6, 241}));
    EXPECT_EQ(cards[4].frame.origin, (Point{x2, 241}));
    EXPECT_EQ(cards[1].frame.height(), 341);
    EXPECT_EQ(size, (Size{W, 482}));
}

TEST(ThumbnailLayout, MasonryWithoutColumnsUsesOneFromTheCorner) {
    Cards cards({{400, 300}}, W);
    const Size size = layoutOf(LayoutMode::masonry, 0).layout(cards.list, W);
    // Unlike one column, which starts at (6, 6), zero columns start at the corner, yet the card is
    // still 988 wide.
    EXPECT_EQ(cards[0].frame, Rect(0, 0, 988, 324));
    EXPECT_EQ(size, (Size{W, 330}));
}

TEST(ThumbnailLayout, EmptyListsGiveTheMarginsOnly) {
    struct Case {
        LayoutMode mode;
        std::int64_t column;
        double height;
    };
    // Adaptive with one column gives 6 and not 12, as it ends with one space instead of two.
    for (const Case& c : {Case{LayoutMode::adaptive, 3, 12}, Case{LayoutMode::adaptive, 1, 6},
                          Case{LayoutMode::list, 2, 6}, Case{LayoutMode::masonry, 3, 0}}) {
        EXPECT_EQ(layoutOf(c.mode, c.column).layout({}, W), (Size{W, c.height}));
    }
}

TEST(ThumbnailLayout, IdealContentSizeGroupsCardsByColumns) {
    Cards three({{1000, 800}, {1000, 800}, {1000, 800}}, W);
    // The widest row counts, each card adding its width and 6, plus 12: 2 * 1006 + 12 = 2024. Two
    // rows of 826 give 1652.
    EXPECT_EQ(layoutOf(LayoutMode::adaptive, 2).idealContentSize(three.list), (Size{2024, 1652}));
    // Cards without a size add neither width nor height, so one card remains: 1006 + 12 = 1018 by
    // 826.
    Cards withUnknown({{1000, 800}, {0, 0}, {0, 0}, {0, 0}}, W);
    EXPECT_EQ(layoutOf(LayoutMode::masonry, 2).idealContentSize(withUnknown.list),
              (Size{1018, 826}));
    EXPECT_EQ(layoutOf(LayoutMode::list, 2).idealContentSize({}), (Size{0, 0}));
}

// The natural size is known up to a height once every card of the rows that reach it has its
// size (two cards a row here, each row 800 + 20 + 6 high), or every card of a lower grid.
TEST(ThumbnailLayout, IdealIsKnownToAHeightOnceTheRowsReachingItHaveTheirSizes) {
    constexpr std::pair<double, double> big{1000, 800}, unknown{0, 0};
    struct Case {
        std::vector<std::pair<double, double>> sizes;
        double height;
        bool known;
    };
    // Two known rows' worth of 826 separates the first pair: the first row reaches 826 exactly,
    // while 827 needs the second. Three known cards suffice for 5000 because the grid ends before
    // it.
    const Case cases[] = {
        {{big, big, unknown, unknown}, 826, true}, {{big, big, unknown, unknown}, 827, false},
        {{big, unknown, big, big}, 100, false},    {{big, big, big}, 5000, true},
        {{big, big, big, unknown}, 5000, false},   {{}, 100, true},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(i++);
        Cards cards(c.sizes, W);
        EXPECT_EQ(layoutOf(LayoutMode::adaptive, 2).idealKnownTo(cards.list, c.height), c.known);
    }
}

// The cards past idealCardsTo never change the answer: with the flattest rows there are (one
// pixel high pictures, rows 1 + 20 + 6 high), wherever a size is missing and whatever the height.
TEST(ThumbnailLayout, IdealKnownToReadsNoCardPastIdealCardsTo) {
    constexpr std::pair<double, double> flat{1000, 1}, unknown{0, 0};
    const ThumbnailLayout layout = layoutOf(LayoutMode::adaptive, 2);
    // The heights fall on and beside the ends of the 27 high rows. Even 500 needs only 19 of the
    // 30 rows, so the missing size is tried on both sides of the cut.
    for (const double height : {0.0, 1.0, 26.0, 27.0, 54.0, 100.0, 500.0}) {
        for (std::size_t missing = 0; missing < 60; ++missing) {
            std::vector<std::pair<double, double>> sizes(60, flat);
            sizes[missing] = unknown;
            Cards cards(sizes, W);
            // The count knows nothing of the list's length, so it is limited before taking that
            // many cards.
            const std::size_t count = std::min(sizes.size(), layout.idealCardsTo(height));
            SCOPED_TRACE(::testing::Message() << "height " << height << ", missing " << missing);
            EXPECT_EQ(layout.idealKnownTo(CardList(cards.list).first(count), height),
                      layout.idealKnownTo(cards.list, height));
        }
    }
    // Infinity has no integer value to convert to, so it must be answered with the largest count.
    EXPECT_EQ(layout.idealCardsTo(std::numeric_limits<double>::infinity()),
              std::numeric_limits<std::size_t>::max());
}

}  // namespace
}  // namespace gm::thumbnails
