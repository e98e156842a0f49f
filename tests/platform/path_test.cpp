// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <numbers>

#include "platform/graphics/font.h"
#include "platform/graphics/path.h"

using namespace gm::platform;

TEST(Path, BoundsAndContainmentFollowTheFillRule) {
    Path path;
    EXPECT_TRUE(path.isEmpty());
    path.addRect(Rect(0, 0, 10, 10));
    // Both rectangles wind the same way, so (5, 5) has a winding number of 2: inside by the
    // non-zero rule, outside by even-odd. (1, 1) lies in the outer one alone and counts 1.
    path.addRect(Rect(2, 2, 6, 6));
    EXPECT_EQ(path.bounds(), Rect(0, 0, 10, 10));
    EXPECT_TRUE(path.contains({5, 5}, FillRule::nonZero));
    EXPECT_FALSE(path.contains({5, 5}, FillRule::evenOdd));
    EXPECT_TRUE(path.contains({1, 1}, FillRule::evenOdd));
}

TEST(Path, ArcsGoTheAskedWayInAYUpSpace) {
    struct Case {
        ArcDirection direction;
        double expectedMaxY;  // a quarter turn from angle 0 to pi/2
        double expectedMinY;
    };
    // Both arcs run from (10, 0) to (0, 10). Counterclockwise is the short quarter, with y from 0
    // to 10; clockwise takes the other three quarters through (0, -10).
    const Case cases[] = {{ArcDirection::counterClockwise, 10, 0},
                          {ArcDirection::clockwise, 10, -10}};
    for (const Case& c : cases) {
        Path path;
        path.addArc({0, 0}, 10, 0, std::numbers::pi / 2, c.direction);
        const Rect b = path.bounds();
        EXPECT_NEAR(b.maxY(), c.expectedMaxY, 1e-6);
        EXPECT_NEAR(b.minY(), c.expectedMinY, 1e-6);
        EXPECT_NEAR(path.currentPoint().x, 0, 1e-6);
        EXPECT_NEAR(path.currentPoint().y, 10, 1e-6);
    }
}

TEST(Path, TangentArcRoundsACorner) {
    Path path;
    path.moveTo({0, 0});
    // At a right angle the arc touches each side one radius from the corner, here at (6, 0) and
    // (10, 4), and the path ends at the second point.
    path.addArcToPoint({10, 0}, {10, 10}, 4);
    EXPECT_NEAR(path.currentPoint().x, 10, 1e-6);
    EXPECT_NEAR(path.currentPoint().y, 4, 1e-6);
    EXPECT_NEAR(path.bounds().maxX(), 10, 1e-6);
}

TEST(Path, CopiesAreIndependentAndTransformsMovePoints) {
    Path a;
    a.moveTo({1, 1});
    Path b = a;
    b.lineTo({5, 5});
    EXPECT_EQ(a.currentPoint(), (Point{1, 1}));
    const Path moved = b.transformed(AffineTransform::translation(10, 0));
    EXPECT_EQ(moved.currentPoint(), (Point{15, 5}));
    Path c;
    c.lineTo({3, 4});  // no current point: starts there
    EXPECT_EQ(c.currentPoint(), (Point{3, 4}));
}

TEST(Font, PixelSizesGiveProportionalMetrics) {
    const Font small = Font::system(12);
    const Font large = small.withSize(24);
    EXPECT_EQ(small.size(), 12);
    EXPECT_GT(small.width("Hello"), 0);
    // Hinting and rounding can keep widths from scaling exactly, so any ratio from 1.75 to 2.25
    // passes.
    EXPECT_NEAR(large.width("Hello") / small.width("Hello"), 2.0, 0.25);
    EXPECT_GT(small.ascent(), 0);
    EXPECT_GE(small.lineHeight(), small.ascent() + small.descent());
    const Size line = small.measure("Hello");
    EXPECT_EQ(line.width, small.width("Hello"));
    // The limit has room for two of the four words, so the text must wrap.
    const Size wrapped = small.measure("Hello Hello Hello Hello", small.width("Hello Hello"));
    EXPECT_GT(wrapped.height, line.height * 1.5);
    EXPECT_EQ(Font().size(), Font::systemFontSize());
}
