// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <limits>

#include "foundation/geometry_helpers.h"

using namespace gm::foundation;

// Feeds fixed numbers into pure helpers for sizes, rectangles and points and compares the results
// exactly. The helpers share no state, so the tests can run in any order, and most use tables in
// which each row is one call with its expected result. Vertical positions deserve care, since
// positionRect counts y from the bottom unless it is told the view is flipped.
TEST(GeometryHelpers, FittingKeepsProportions) {
    struct Case {
        Size result;
        Size expected;
    };
    // Ratios are width over height. With ratio 2 in 80 by 80 the width limits and the height is 80
    // / 2 = 40. fitted shrinks but does not enlarge, so 10 by 5 stays. aspectScaled scales first
    // and then cuts: 800 by 600 at 0.5 is 400 by 300, which ratio 2 reduces to 400 by 200.
    const Case cases[] = {
        {fitAspectSize(100, 50, 2, 80, 80), {80, 40}},
        {fitted({200, 100}, {50, 50}), {50, 25}},
        {fitted({10, 5}, {50, 50}), {10, 5}},
        {fitAspectSize(100, 100, 0.5, 1000, 20), {10, 20}},
        {aspectScaled({800, 600}, 0.5, 2), {400, 200}},
        {aspectScaled({800, 600}, 0.5, 0.5), {150, 300}},
        {aspectScaled({800, 150}, 1, 4), {600, 150}},
        {aspectScaled({100, 600}, 1, 0.5), {100, 200}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.result, c.expected);
}

TEST(GeometryHelpers, SizeArithmetic) {
    EXPECT_EQ(scaled({10, 4}, 0.5), (Size{5, 2}));
    // Rounding goes towards minus infinity, so -0.1 becomes -1 and not 0.
    EXPECT_EQ(floored({10.9, -0.1}), (Size{10, -1}));
    EXPECT_EQ(multiplied({2, 3}, {4, 5}), (Size{8, 15}));
    // Width and height are chosen separately, so the result may equal neither argument.
    EXPECT_EQ(min({2, 9}, {4, 5}), (Size{2, 5}));
    EXPECT_EQ(max({2, 9}, {4, 5}), (Size{4, 9}));
    EXPECT_EQ(centeredRect(Size{20, 10}, Size{100, 50}), Rect(40, 20, 20, 10));
    EXPECT_EQ(greatestSize().width, std::numeric_limits<double>::max());
    EXPECT_EQ(&greatestSize(), &greatestSize());
}

TEST(GeometryHelpers, RectCentresAndFloors) {
    EXPECT_EQ(center(Rect(10, 20, 30, 40)), (Point{25, 40}));
    EXPECT_EQ(centeredRect(Rect(0, 0, 100, 50), Size{10, 10}), Rect(45, 20, 10, 10));
    EXPECT_EQ(floored(Rect(1.7, -0.5, 10.9, 3.2)), Rect(1, -1, 10, 3));
    // The negative width is turned round first: x becomes 5.5 with width 4.5, and the floors are 5
    // and 4.
    EXPECT_EQ(floored(Rect(10, 10, -4.5, 2)), Rect(5, 10, 4, 2));  // standardized first
}

TEST(GeometryHelpers, SymmetricRectIsCentredOnThePoint) {
    const Rect bounds(0, 0, 100, 100);
    EXPECT_EQ(symmetricRect(bounds, {30, 50}), Rect(0, 0, 60, 100));
    // The nearer edge decides on each axis: 80 is 20 from the right edge, giving width 40, and 10
    // from the lower bound gives height 20.
    EXPECT_EQ(symmetricRect(bounds, {80, 10}), Rect(60, 0, 40, 20));
    EXPECT_EQ(symmetricRect(bounds, {50, 50}), bounds);
    EXPECT_LT(symmetricRect(bounds, {150, 50}).width(), 0);  // outside: negative width
}

TEST(GeometryHelpers, ConstrainedKeepsRectsInsideTheBounds) {
    struct Case {
        Rect rect;
        Resize resize;
        KeepRatio keepRatio;
        Rect expected;
    };
    const Rect bounds(0, 0, 100, 100);
    // A rect is moved first: x 90 with width 20 would end at 110, so it goes to 80. One too large
    // to fit without resizing starts at x 0 and ends at y 100, hence y -50. Keeping the ratio
    // halves 200 by 100 to 100 by 50.
    const Case cases[] = {
        {{90, 10, 20, 20}, Resize::no, KeepRatio::no, {80, 10, 20, 20}},
        {{-10, -10, 150, 150}, Resize::no, KeepRatio::no, {0, -50, 150, 150}},
        {{-10, -10, 150, 150}, Resize::yes, KeepRatio::no, {0, 0, 100, 100}},
        {{0, 0, 200, 100}, Resize::yes, KeepRatio::yes, {0, 0, 100, 50}},
        {{0, 0, 100, 100}, Resize::yes, KeepRatio::yes, {0, 0, 100, 100}},
        {{-5, 95, 10, 10}, Resize::no, KeepRatio::no, {0, 90, 10, 10}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(constrained(c.rect, bounds, c.resize, c.keepRatio), c.expected);
    }
}

TEST(GeometryHelpers, PositionRectPinsByInsets) {
    struct Case {
        Insets insets;
        bool flipped;
        Rect expected;
    };
    // Opposite insets stretch the rect: 200 - 10 - 30 = 160 wide. A single one keeps the size and
    // moves it: 200 - 30 - 50 = 120 for the right. A top inset of 5 gives y 100 - 5 - 20 = 75, or
    // 5 when flipped.
    const Case cases[] = {
        {{.left = 10}, false, {10, 0, 50, 20}},
        {{.left = 10, .right = 30}, false, {10, 0, 160, 20}},
        {{.right = 30}, false, {120, 0, 50, 20}},
        {{.top = 5}, false, {0, 75, 50, 20}},
        {{.top = 5}, true, {0, 5, 50, 20}},
        {{.top = 5, .bottom = 10}, false, {0, 10, 50, 85}},
        {{}, false, {0, 0, 50, 20}},
        {{}, true, {0, 80, 50, 20}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(positionRect(c.insets, {50, 20}, {200, 100}, c.flipped), c.expected);
    }
}

TEST(GeometryHelpers, PointsAreNearIsStrict) {
    EXPECT_TRUE(pointsAreNear(0, 0, 2, 2, 3));
    EXPECT_FALSE(pointsAreNear(0, 0, 2, 2, 2));
    // Comparisons with NaN are false, so such a point counts as not near.
    EXPECT_FALSE(pointsAreNear(0, 0, std::numeric_limits<double>::quiet_NaN(), 0, 3));
}
