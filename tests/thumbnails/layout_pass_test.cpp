// SPDX-License-Identifier: MIT
#include "thumbnails/layout_pass.h"

#include <gtest/gtest.h>

#include "layout_test_support.h"

namespace gm::thumbnails {
namespace {

using testing::Cards;
using Outcome = LayoutPassResult::Outcome;

constexpr double W = 1000;

// The entries hold plain pointers into `cards`, so a pass writes frames straight into the caller's
// cards, which have to outlive the entries. Positions in `invalid` must be below the card count,
// since they are not checked.
std::vector<LayoutPassCard> entries(Cards& cards, std::vector<std::size_t> invalid = {}) {
    std::vector<LayoutPassCard> out;
    for (CardGeometry* card : cards.list) out.push_back({card, false});
    for (std::size_t i : invalid) out[i].invalid = true;
    return out;
}

// Searches in list order and skips cards not laid out. Returns the card count when none is in
// view, so the result has to be checked before it is used as a position.
std::size_t firstVisible(Cards& cards, Rect visible) {
    for (std::size_t i = 0; i < cards.list.size(); ++i)
        if (cards[i].isLaidOut() && cards[i].frame.intersects(visible)) return i;
    return cards.list.size();
}

TEST(LayoutPass, NoWidthOrNoCardsLayNothingOut) {
    Cards cards({{400, 300}}, W);
    EXPECT_EQ(runLayoutPass({}, entries(cards), 0, {}).outcome, Outcome::zeroWidth);
    EXPECT_EQ(runLayoutPass({}, entries(cards), -5, {}).outcome, Outcome::zeroWidth);
    EXPECT_EQ(cards[0].frame, Rect());
    EXPECT_EQ(runLayoutPass({}, {}, W, {}).outcome, Outcome::noCards);
}

TEST(LayoutPass, DropsInvalidCardsAndHidesThoseWithoutAnAspect) {
    Cards cards({{400, 300}, {0, 0}, {400, 300}, {400, 300}}, W);
    // A leftover frame, so that the reset to the empty one can be seen.
    cards[1].frame = Rect(3, 3, 50, 50);
    const LayoutPassResult result =
        runLayoutPass({LayoutMode::list, 2, 6}, entries(cards, {2}), W, {0, 0, W, 500});
    EXPECT_EQ(result.dropped, std::vector<std::size_t>{2});
    EXPECT_TRUE(cards[1].hidden);
    EXPECT_EQ(cards[1].frame, Rect());
    // The dropped card and the one without an aspect take up no row. Card 0 fills 6 to 36, card 3
    // follows after a gap of 6 at 42, and the content ends at 42 + 30 + 6 = 78.
    EXPECT_EQ(cards[3].frame, Rect(6, 42, 988, 30));
    EXPECT_EQ(result.content, (Size{W, 78}));
    EXPECT_FALSE(result.scrollY) << "nothing was laid out before";
}

TEST(LayoutPass, EmptyLayoutListsGiveTheMargins) {
    struct Case {
        LayoutMode mode;
        std::int64_t column;
        double height;
    };
    // With a gap of 6, an empty adaptive layout is two gaps tall, a list or a single masonry
    // column one, and masonry with several columns has no height at all.
    for (const Case& c : {Case{LayoutMode::adaptive, 3, 12}, Case{LayoutMode::masonry, 1, 6},
                          Case{LayoutMode::list, 3, 6}, Case{LayoutMode::masonry, 3, 0}}) {
        Cards cards({{0, 0}, {0, 0}}, W);
        const auto result = runLayoutPass({c.mode, c.column, 6}, entries(cards), W, {});
        EXPECT_EQ(result.content.height, c.height);
    }
}

// The card in view stays put on screen when the column count changes, unless the content
// end or top stops the offset.
TEST(LayoutPass, TheFirstVisibleCardKeepsItsPlaceOnScreen) {
    struct Case {
        const char* name;
        std::int64_t before, after;
        double top;
    };
    for (const Case& c : {Case{"fewer columns", 4, 2, 1200}, Case{"more columns", 2, 4, 1200},
                          Case{"more columns near the top", 2, 3, 300}}) {
        SCOPED_TRACE(c.name);
        Cards cards(std::vector<std::pair<double, double>>(40, {1500, 1000}), W);
        // The visible rect is empty here because this pass only gives the cards their starting
        // frames.
        const auto first =
            runLayoutPass({LayoutMode::adaptive, c.before, 6}, entries(cards), W, {});
        const Rect visible(0, c.top, W, 600);
        const std::size_t anchor = firstVisible(cards, visible);
        ASSERT_LT(anchor, 40U);
        // Has to be taken before the second pass overwrites the frames. It is negative when the
        // card's top is already scrolled out of view.
        const double onScreen = cards[anchor].frame.y() - c.top;
        const auto second =
            runLayoutPass({LayoutMode::adaptive, c.after, 6}, entries(cards), W, visible);
        ASSERT_TRUE(second.scrollY);
        // Content shorter than the view would give a negative limit, and `std::clamp` is undefined
        // when its upper bound is below its lower one.
        const double bottom = std::max(0.0, second.content.height - 600);
        const double expected = std::clamp(cards[anchor].frame.y() - onScreen, 0.0, bottom);
        EXPECT_EQ(*second.scrollY, expected);
        EXPECT_GT(first.content.height, 600);
    }
}

TEST(LayoutPass, OffsetStopsAtTheEndAndTheTopOfTheContent) {
    // The three passes share these cards, so each one starts from the frames the previous one left
    // behind and their order matters.
    Cards cards(std::vector<std::pair<double, double>>(12, {1500, 1000}), W);
    // Two per row: rows 352 apart, 2124 in all; scrolled to the end, card 8 is the first in view.
    const double height =
        runLayoutPass({LayoutMode::adaptive, 2, 6}, entries(cards), W, {}).content.height;
    ASSERT_EQ(height, 2124);
    // Three per row: 976 in all, card 8 moves up to 488; the offset stops at 976 - 600.
    const auto shorter =
        runLayoutPass({LayoutMode::adaptive, 3, 6}, entries(cards), W, {0, height - 600, W, 600});
    ASSERT_TRUE(shorter.scrollY);
    // Card 8 was at 1414 with the view at 1524, so its top was 110 above the view. Keeping that at
    // its new place would need an offset of 488 + 110 = 598, which is past the limit of 376.
    EXPECT_EQ(*shorter.scrollY, 376);
    // Six per row: the content (274) is shorter than the visible rect, so the offset is 0.
    const auto small =
        runLayoutPass({LayoutMode::adaptive, 6, 6}, entries(cards), W, {0, 500, W, 1000});
    ASSERT_TRUE(small.scrollY);
    EXPECT_EQ(small.content.height, 274);
    EXPECT_EQ(*small.scrollY, 0);
}

}  // namespace
}  // namespace gm::thumbnails
