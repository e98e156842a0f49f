// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "icons/cg_path_maker.h"

using namespace gm::icons;
using gm::platform::Path;
using gm::platform::Point;
using gm::platform::Rect;
using Asset = CGPathMaker::Asset;

namespace {

// Checks how CGPathMaker turns lists of drawing commands into paths, and how it measures and
// scales those paths to fit a target. The command tests read back the end point, the bounds and
// whether chosen points lie inside. The measuring tests use plain boxes from boxPath(), whose
// expected results can be worked out by hand, and expectRect() compares them with a tolerance for
// rounding.
Path boxPath(double x, double y, double w, double h) {
    return CGPathMaker::make({Asset::R(x, y, w, h)});
}

void expectRect(const Rect& actual, const Rect& expected) {
    EXPECT_DOUBLE_EQ(actual.x(), expected.x());
    EXPECT_DOUBLE_EQ(actual.y(), expected.y());
    EXPECT_DOUBLE_EQ(actual.width(), expected.width());
    EXPECT_DOUBLE_EQ(actual.height(), expected.height());
}

}  // namespace

TEST(CGPathMaker, CurvesEndAtTheirFirstPointAndBendTowardTheirControls) {
    const Path c = CGPathMaker::make({Asset::M(0, 0), Asset::C(4, 5, 1, 2, 3, 4)});
    // The end point comes first in the command, before the controls. Read with the controls first,
    // the curve would end at (3, 4) and the one below at (1, 2).
    EXPECT_EQ(c.currentPoint(), (Point{4, 5}));
    expectRect(c.controlPointBounds(), {0, 0, 4, 5});
    const Path q = CGPathMaker::make({Asset::M(0, 0), Asset::Q(4, 5, 1, 2)});
    EXPECT_EQ(q.currentPoint(), (Point{4, 5}));
    expectRect(q.controlPointBounds(), {0, 0, 4, 5});
}

TEST(CGPathMaker, LineListAddsOneLinePerPair) {
    const Path p = CGPathMaker::make({Asset::M(0, 0), Asset::LL({1, 2, 3, 4, 5, 6})});
    EXPECT_EQ(p.currentPoint(), (Point{5, 6}));
    expectRect(p.bounds(), {0, 0, 5, 6});
    const Path none = CGPathMaker::make({Asset::M(7, 8), Asset::LL({})});
    // An empty list leaves the current point where the move put it.
    EXPECT_EQ(none.currentPoint(), (Point{7, 8}));
}

TEST(CGPathMaker, ShortCommandsAndUnpairedNumbersReadNothingPastTheirData) {
    const Path p = CGPathMaker::make({Asset::M(0, 0), Asset{PathTag::L, {9}},
                                      Asset{PathTag::C, {1, 2, 3}}, Asset{PathTag::LL, {1, 2, 3}}});
    // The line with one number and the curve with three are skipped. The list draws to (1, 2) and
    // drops its unpaired 3.
    EXPECT_EQ(p.currentPoint(), (Point{1, 2}));
}

TEST(CGPathMaker, ShapesAreClosedSubpaths) {
    const Path e = CGPathMaker::make({Asset::E(0, 0, 10, 20)});
    EXPECT_TRUE(e.contains({5, 10}));
    // Inside the bounding box but outside the ellipse: 0.9² + 0.95² is about 1.71, above 1.
    EXPECT_FALSE(e.contains({0.5, 0.5}));
    expectRect(e.bounds(), {0, 0, 10, 20});
    const Path r = CGPathMaker::make({Asset::R(2, 3, 4, 5)});
    EXPECT_TRUE(r.contains({2.1, 3.1}));
    expectRect(r.bounds(), {2, 3, 4, 5});
    const Path z =
        CGPathMaker::make({Asset::M(0, 0), Asset::L(10, 0), Asset::L(10, 10), Asset::Z()});
    // The triangle covers the side where x exceeds y, so (8, 2) is inside and its mirror point (2,
    // 8) is not.
    EXPECT_TRUE(z.contains({8, 2}));
    EXPECT_FALSE(z.contains({2, 8}));
}

TEST(CGPathMaker, RoundedRectCornersAreClamped) {
    // Corner 8 x 8 in a 10 x 4 rect becomes 5 x 2: the top edge is one arc through (5, 0).
    const Path oversize = CGPathMaker::make({Asset::RR(0, 0, 10, 4, 8, 8)});
    EXPECT_TRUE(oversize.contains({5, 0.1}));
    // The corner ellipse is centred at (5, 2) with radii 5 and 2. This point gives 0.64 + 0.7225,
    // above 1 and so cut off; (1, 1.5) gives 0.64 + 0.0625 and is inside.
    EXPECT_FALSE(oversize.contains({1, 0.3}));
    EXPECT_TRUE(oversize.contains({1, 1.5}));
    // A negative corner width gives square corners.
    const Path negative = CGPathMaker::make({Asset::RR(0, 0, 10, 10, -3, 2)});
    EXPECT_TRUE(negative.contains({0.1, 0.1}));
    EXPECT_TRUE(negative.contains({9.9, 9.9}));
}

TEST(CGPathMaker, BoundsIsTheUnionReachingTheOrigin) {
    expectRect(CGPathMaker::bounds({boxPath(10, 10, 5, 5)}), {10, 10, 5, 5});
    // The boxes span x from -1 to 6 and y from 3 to 10, hence 7 by 7.
    expectRect(CGPathMaker::bounds({boxPath(2, 3, 4, 4), boxPath(-1, 8, 2, 2)}), {-1, 3, 7, 7});
    // An empty path has no box of its own to add (it would otherwise pull the box to (0, 0)).
    expectRect(CGPathMaker::bounds({Path(), boxPath(2, 3, 4, 4)}), {2, 3, 4, 4});
    // With no paths the result is an inverted, infinite box, which callers must not treat as a
    // real rectangle.
    const Rect empty = CGPathMaker::bounds({});
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(empty.x(), inf);
    EXPECT_EQ(empty.y(), inf);
    EXPECT_EQ(empty.width(), -inf);
    EXPECT_EQ(empty.height(), -inf);
}

TEST(CGPathMaker, FitScaleMeasuresFromTheOrigin) {
    EXPECT_DOUBLE_EQ(CGPathMaker::fitScale({boxPath(0, 0, 16, 8)}, 32, 32), 2);
    // The far edge at 16 counts, not the width of 8, so the scale is 32 / 16 = 2 and not 4.
    EXPECT_DOUBLE_EQ(CGPathMaker::fitScale({boxPath(8, 0, 8, 8)}, 32, 32), 2);
    // The far edge and the target are both 0 here; the scale falls back to 1 instead of the
    // undefined 0 / 0.
    EXPECT_DOUBLE_EQ(
        CGPathMaker::fitScale({CGPathMaker::make({Asset::M(-1, -1), Asset::L(0, 0)})}, 0, 0), 1);
}

TEST(CGPathMaker, FitScalesAndCentresInPlace) {
    std::vector<Path> paths = {boxPath(0, 0, 16, 16)};
    EXPECT_DOUBLE_EQ(CGPathMaker::fit(paths, std::nullopt, {0, 0, 32, 32}), 2);
    expectRect(paths[0].bounds(), {0, 0, 32, 32});

    std::vector<Path> same = {boxPath(0, 0, 16, 16)};
    // The height limits the scale to 16 / 16 = 1, and then the path stays put: neither the
    // target's x of 10 nor the spare width shifts it.
    EXPECT_DOUBLE_EQ(CGPathMaker::fit(same, std::nullopt, {10, 0, 32, 16}), 1);
    expectRect(same[0].bounds(), {0, 0, 16, 16});

    std::vector<Path> boxed = {boxPath(4, 4, 8, 8)};
    // The given box reaches 12, so the scale is 24 / 12 = 2. The doubled 16-unit box is then
    // centred in 24, leaving 4 on each side.
    EXPECT_DOUBLE_EQ(CGPathMaker::fit(boxed, Rect{4, 4, 8, 8}, {0, 0, 24, 24}), 2);
    expectRect(boxed[0].bounds(), {4, 4, 16, 16});
}
