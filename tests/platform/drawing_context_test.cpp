// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/graphics/drawing_context.h"

using namespace gm::platform;

namespace {

// Pixels read as 0xAARRGGBB, so shifting one right by 24 leaves its alpha.
constexpr std::uint32_t kRed = 0xffff0000u;
constexpr std::uint32_t kBlue = 0xff0000ffu;
constexpr std::uint32_t kClear = 0u;

// No orientation is passed, and the context is then y-up: in the tests that use this helper,
// device y counts from the bottom while image rows count from the top.
std::unique_ptr<DrawingContext> make(int w, int h, Opacity opacity = Opacity::withAlpha) {
    auto context = DrawingContext::create(w, h, opacity);
    EXPECT_NE(context, nullptr);
    return context;
}

}  // namespace

TEST(DrawingContext, RejectsEmptyAndUnrepresentableSizes) {
    EXPECT_EQ(DrawingContext::create(0, 5, Opacity::withAlpha), nullptr);
    // A width of 0.4 at scale 1 leaves no whole pixel, so it is refused like a width of 0.
    EXPECT_EQ(DrawingContext::create({0.4, 100}, 1, Orientation::flipped, Opacity::withAlpha),
              nullptr);
    EXPECT_EQ(DrawingContext::create({NAN, 10}, 1, Orientation::flipped, Opacity::withAlpha),
              nullptr);
    EXPECT_EQ(DrawingContext::create({INFINITY, 10}, 1, Orientation::yUp, Opacity::withAlpha),
              nullptr);
    // 10.6 points at scale 2 make 21.2 pixels, which become 21: the fraction is not rounded up to
    // another pixel.
    auto c = DrawingContext::create({10.6, 10.6}, 2, Orientation::yUp, Opacity::withAlpha);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->pixelWidth(), 21);
    EXPECT_EQ(c->pixelHeight(), 21);
}

TEST(DrawingContext, YUpPutsTheOriginBottomLeftAndFlippedTopLeft) {
    struct Case {
        Orientation orientation;
        int expectedRow;  // the row of the image, counted from the top, that gets the square
    };
    for (const Case& c : {Case{Orientation::yUp, 9}, Case{Orientation::flipped, 0}}) {
        auto context = DrawingContext::create({10, 10}, 1, c.orientation, Opacity::withAlpha);
        context->setFillColor({1, 0, 0, 1});
        context->fill(Rect(0, 0, 1, 1));
        const Image image = context->makeImage();
        EXPECT_EQ(image.pixel(0, c.expectedRow), kRed);
        // The mirrored row has to stay clear, or a fill that reached both ends would pass.
        EXPECT_EQ(image.pixel(0, 9 - c.expectedRow), kClear);
    }
}

TEST(DrawingContext, ScaleMeasuresUserSpaceInPoints) {
    auto context = DrawingContext::create({5, 5}, 2, Orientation::flipped, Opacity::withAlpha);
    context->setFillColor({0, 0, 1, 1});
    context->fill(Rect(1, 1, 1, 1));  // pixels 2..3 on both axes
    const Image image = context->makeImage();
    EXPECT_EQ(image.pixel(2, 2), kBlue);
    EXPECT_EQ(image.pixel(3, 3), kBlue);
    // Pixels 1 and 4 touch the square's corners from outside, so a square one pixel too large or
    // misplaced shows here.
    EXPECT_EQ(image.pixel(1, 1), kClear);
    EXPECT_EQ(image.pixel(4, 4), kClear);
}

TEST(DrawingContext, OpaqueContextsKeepNoTransparentPixels) {
    auto context = make(4, 4, Opacity::opaque);
    EXPECT_TRUE(context->isOpaque());
    // Half-transparent paint and a clear are the two operations that could leave alpha below 0xff;
    // the corner pixel gets both.
    context->setFillColor({1, 1, 1, 0.5});
    context->fill(Rect(0, 0, 4, 4));
    context->clear(Rect(0, 0, 1, 1));
    const Image image = context->makeImage();
    EXPECT_FALSE(image.hasAlpha());
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) EXPECT_EQ(image.pixel(x, y) >> 24, 0xffu);
    }
}

TEST(DrawingContext, FillRulesDecideTheInsideOfOverlappingSubpaths) {
    struct Case {
        FillRule rule;
        std::uint32_t centre;
    };
    // The centre lies inside both rectangles, so its winding number is 2: not zero, hence painted,
    // but even, hence a hole.
    for (const Case& c : {Case{FillRule::nonZero, kRed}, Case{FillRule::evenOdd, kClear}}) {
        auto context = make(20, 20);
        context->setFillColor({1, 0, 0, 1});
        context->addRect(Rect(0, 0, 20, 20));
        context->addRect(Rect(5, 5, 10, 10));  // same winding: a hole only under even-odd
        context->fillPath(c.rule);
        // Filling uses up the path, so the next shape starts from an empty one.
        EXPECT_TRUE(context->isPathEmpty());
        const Image image = context->makeImage();
        EXPECT_EQ(image.pixel(10, 10), c.centre);
        EXPECT_EQ(image.pixel(1, 1), kRed);
    }
}

TEST(DrawingContext, StrokeWidthFollowsTheTransformAtStrokeTime) {
    auto context = make(20, 20);
    context->setStrokeColor({0, 0, 1, 1});
    context->setLineCap(LineCap::butt);
    context->moveTo({0, 10});
    context->lineTo({20, 10});  // added at the identity transform
    // Points are fixed in device space when they are added, so this scale leaves the line at y 10;
    // applied to the points it would move the line to y 40, outside the image. Only the pen is
    // stretched.
    context->scale(1, 4);
    context->setLineWidth(1);  // 4 pixels tall once stroked under the scale
    context->strokePath();
    const Image image = context->makeImage();
    // The line sits at device y 10 (rows 8..11 from the top after the y-up flip).
    EXPECT_EQ(image.pixel(10, 8), kBlue);
    EXPECT_EQ(image.pixel(10, 11), kBlue);
    // Four pixels centred on y 10 cover y 8 to 12, so rows 6 and 13 are outside the line. An
    // unscaled pen would have missed rows 8 and 11 above.
    EXPECT_EQ(image.pixel(10, 6), kClear);
    EXPECT_EQ(image.pixel(10, 13), kClear);
}

TEST(DrawingContext, SaveRestoreKeepsTransformColourAndClip) {
    auto context = make(10, 10);
    context->setFillColor({0, 0, 1, 1});
    context->saveGState();
    context->translate(5, 0);
    context->setFillColor({1, 0, 0, 1});
    context->clipToRect(Rect(0, 0, 2, 10));
    context->fill(Rect(0, 0, 5, 10));  // clipped to x 5..7
    context->restoreGState();
    EXPECT_TRUE(context->ctm().isIdentity());
    // This strip lies outside the clip set above, so it shows only if the clip is gone, and in
    // blue only if the colour came back too.
    context->fill(Rect(0, 0, 1, 10));  // blue again, no clip
    const Image image = context->makeImage();
    EXPECT_EQ(image.pixel(0, 5), kBlue);
    EXPECT_EQ(image.pixel(6, 5), kRed);
    // x 8 is within the filled rectangle (5 to 10) but past the clip's edge at 7.
    EXPECT_EQ(image.pixel(8, 5), kClear);
}

TEST(DrawingContext, AlphaScalesEveryPaint) {
    auto context = make(2, 2);
    context->setAlpha(0.5);
    context->setFillColor({1, 0, 0, 1});
    context->fill(Rect(0, 0, 2, 2));
    const std::uint32_t p = context->makeImage().pixel(0, 0);
    // Half of 255 is 127.5, so either neighbour is accepted.
    EXPECT_NEAR(static_cast<int>(p >> 24), 128, 1);
}

TEST(DrawingContext, RotationTurnsAboutTheOrigin) {
    auto context = make(20, 20);
    context->setFillColor({1, 0, 0, 1});
    context->translate(10, 10);
    // A positive angle turns counter-clockwise in y-up space: a point (x, y) lands at (10 - y, 10
    // + x), so the rectangle covers device x 9 to 11 and y 12 to 18.
    context->rotate(std::numbers::pi / 2);
    context->fill(Rect(2, -1, 6, 2));  // along +x before the turn, along +y after it
    const Image image = context->makeImage();
    EXPECT_EQ(image.pixel(10, 4), kRed);  // device y 15 is row 4 from the top
    // This pixel would be red had the rectangle not turned.
    EXPECT_EQ(image.pixel(15, 10), kClear);
}

TEST(DrawingContext, ImagesDrawWithTheirFirstRowAtMaxYUnlessUprightIsAsked) {
    const std::uint32_t rows[2] = {kRed, kBlue};  // a 1 x 2 picture: red over blue
    const Image picture =
        Image::fromPremultipliedArgb(1, 2, 4, reinterpret_cast<const std::uint8_t*>(rows));
    struct Case {
        Orientation orientation;
        ImageOrientation mode;
        std::uint32_t top;
    };
    // The first row goes to the largest y, which is the top of a y-up context but the bottom of a
    // flipped one; upright puts it on top in both.
    const Case cases[] = {
        {Orientation::yUp, ImageOrientation::asCoreGraphics, kRed},
        {Orientation::flipped, ImageOrientation::asCoreGraphics, kBlue},
        {Orientation::flipped, ImageOrientation::upright, kRed},
        {Orientation::yUp, ImageOrientation::upright, kRed},
    };
    for (const Case& c : cases) {
        auto context = DrawingContext::create({4, 4}, 1, c.orientation, Opacity::withAlpha);
        // The picture is enlarged from 1 x 2 to 4 x 4; smoothing could blend red into blue and
        // break the exact comparisons.
        context->setSmoothImages(false);
        context->drawImage(picture, Rect(0, 0, 4, 4), c.mode);
        const Image image = context->makeImage();
        EXPECT_EQ(image.pixel(2, 0), c.top);
        EXPECT_EQ(image.pixel(2, 3), c.top == kRed ? kBlue : kRed);
    }
}

TEST(DrawingContext, ArcsAndCurvesJoinTheCurrentPoint) {
    auto context = make(40, 40);
    context->setFillColor({1, 0, 0, 1});
    context->moveTo({20, 20});
    // The arc begins at (35, 20), away from the current point, so a straight line from the centre
    // joins them and becomes one edge of the quarter; closing the path adds the other.
    context->addArc({20, 20}, 15, 0, std::numbers::pi / 2, ArcDirection::counterClockwise);
    context->closePath();  // a quarter disc in the upper right (y-up)
    const Rect box = context->pathBoundingBox();
    EXPECT_NEAR(box.x(), 20, 1e-6);
    EXPECT_NEAR(box.maxY(), 35, 1e-6);
    context->fillPath();
    const Image image = context->makeImage();
    EXPECT_EQ(image.pixel(25, 14), kRed);  // device (25, 25)
    // The clear pixels lie to the left of the centre and below it, where an arc with a wrong
    // direction or a wrong y axis would put colour.
    EXPECT_EQ(image.pixel(15, 14), kClear);
    EXPECT_EQ(image.pixel(25, 25), kClear);
}

TEST(DrawingContext, TextStandsUprightInBothOrientations) {
    for (Orientation orientation : {Orientation::yUp, Orientation::flipped}) {
        auto context = DrawingContext::create({40, 40}, 1, orientation, Opacity::withAlpha);
        context->setFillColor({0, 0, 0, 1});
        // Both values put the baseline 30 rows from the top: 40 - 10 when y runs up, 30 directly
        // when flipped.
        const double baseline = orientation == Orientation::flipped ? 30 : 10;
        context->drawText("T", {10, baseline}, Font::system(20));
        const Image image = context->makeImage();
        // Ink sits above the baseline (rows < 30 from the top) and none far below it.
        int above = 0, below = 0;
        // Row 30 still counts as above, which leaves one row for soft edges at the baseline. A
        // letter drawn upside down would hang below it and put its ink in the second count.
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 40; ++x) {
                if (image.pixel(x, y) >> 24 == 0) continue;
                (y < 31 ? above : below)++;
            }
        }
        EXPECT_GT(above, 10);
        EXPECT_LT(below, 3);
    }
}
