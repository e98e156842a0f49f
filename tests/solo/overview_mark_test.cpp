// SPDX-License-Identifier: MIT
// The mini-map's mark, zoom text and corners.

#include <gtest/gtest.h>

#include "solo/overview_mark.h"

using namespace gm::solo;

namespace {

TEST(OverviewMark, IsTheViewAsAFractionOfThePicture) {
    EXPECT_EQ(overviewMark({-500, -300, 2000, 1500}, {1000, 600}, {80, 60}), Rect(20, 12, 40, 24));
    EXPECT_EQ(overviewMark({0, -300, 0, 1500}, {1000, 600}, {80, 60}), Rect());
    EXPECT_EQ(overviewMark({-500, -300, 2000, 1500}, {0, 600}, {80, 60}), Rect());
    // A picture narrower than the view: the mark reaches past both side edges.
    const Rect narrow = overviewMark({250, -500, 500, 2000}, {1000, 800}, {20, 80});
    EXPECT_LT(narrow.minX(), 0);
    EXPECT_GT(narrow.maxX(), 20);
}

TEST(ZoomPercentText, PrintsWholePercents) {
    EXPECT_EQ(zoomPercentText(3000.0 / 2000), "150 %");
    EXPECT_EQ(zoomPercentText(500.0 / 2000), "25 %");
    EXPECT_EQ(zoomPercentText(1), "100 %");
}

TEST(OverviewCorners, FollowTheMarkAndTheSize) {
    EXPECT_EQ(markCornerSize({0, 0, 8, 40}), (Size{4, 6}));
    EXPECT_EQ(overviewCornerRadius({80, 16}), 0);
    EXPECT_EQ(overviewCornerRadius({20, 20}), 6);
}

}  // namespace
