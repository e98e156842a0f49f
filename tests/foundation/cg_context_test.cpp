// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/cg_context_maker.h"
#include "foundation/cg_context_options.h"
#include "platform/graphics/appearance.h"

using namespace gm::foundation;
using gm::platform::AffineTransform;
using gm::platform::Color;
using gm::platform::Image;
using gm::platform::Opacity;
using gm::platform::Orientation;
using gm::platform::Rect;
using gm::platform::Size;

namespace {

// Pixels read as ARGB with alpha in the top byte, which is why the tests below get alpha with a
// shift by 24.
constexpr std::uint32_t kRed = 0xffff0000u;

// Compares with a tolerance because rotations go through sine and cosine: a half turn leaves a
// tiny remainder where the expected matrix has 0. A NaN in either matrix makes the result false.
bool near(const AffineTransform& a, const AffineTransform& b) {
    const double eps = 1e-9;
    return std::abs(a.a - b.a) < eps && std::abs(a.b - b.b) < eps && std::abs(a.c - b.c) < eps &&
           std::abs(a.d - b.d) < eps && std::abs(a.tx - b.tx) < eps && std::abs(a.ty - b.ty) < eps;
}

}  // namespace

TEST(CGContextMaker, PixelSizesTruncateAndRejectUnusableSizes) {
    struct Case {
        Size size;
        double scale;
        int pixels;  // 0: no context
    };
    // The scale is applied before truncating: 10.6 x 2 = 21.2 gives 21 pixels, not 20. A width of
    // 0.4 truncates to 0 and gives no context, however large the height. The last two widths are
    // finite but far too large for an int pixel count.
    const Case cases[] = {
        {{10.6, 10.6}, 1, 10}, {{10.6, 10.6}, 2, 21}, {{0.4, 100}, 1, 0},  {{INFINITY, 10}, 1, 0},
        {{NAN, 10}, 1, 0},     {{10, -5}, 1, 0},      {{1e300, 10}, 1, 0}, {{4e18, 1}, 1, 0},
    };
    for (const Case& c : cases) {
        const auto context = CGContextMaker::make(Opacity::withAlpha, c.size, c.scale);
        EXPECT_EQ(context != nullptr, c.pixels > 0) << c.size.width;
        if (context) {
            EXPECT_EQ(context->pixelWidth(), c.pixels);
        }
    }
}

TEST(CGContextMaker, FlippedPutsTheOriginTopLeftAndUnflippedBottomLeft) {
    struct Case {
        Orientation orientation;
        int row;
    };
    // Two points at scale 2 make four pixel rows, counted from the top. The half-point square at
    // the origin covers exactly one pixel, in row 0 when flipped and in row 3 when y points up.
    for (const Case& c : {Case{Orientation::flipped, 0}, Case{Orientation::yUp, 3}}) {
        auto context = CGContextMaker::make(Opacity::withAlpha, c.orientation, {2, 2}, 2);
        context->setFillColor({1, 0, 0, 1});
        context->fill(Rect(0, 0, 0.5, 0.5));
        EXPECT_EQ(context->makeImage().pixel(0, c.row), kRed);
    }
    // Without an orientation the context is flipped: y maps to 4 - 2y, so the origin lands on the
    // top edge, 4 pixels up.
    auto flipped = CGContextMaker::make(Opacity::withAlpha, {2, 2}, 2);
    EXPECT_TRUE(near(flipped->ctm(), {2, 0, 0, -2, 0, 4}));
}

TEST(CGContextMaker, OpaqueContextsHaveNoTransparentPixels) {
    auto context = CGContextMaker::make(Opacity::opaque, Orientation::yUp, {3, 3}, 1);
    context->setFillColor({0, 0, 1, 0.2});
    context->fill(Rect(0, 0, 3, 3));
    const Image image = context->makeImage();
    EXPECT_FALSE(image.hasAlpha());
    // The fill has alpha 0.2, which would leave about 51 of 255 in a context with alpha; here the
    // pixel must stay at 255.
    EXPECT_EQ(image.pixel(1, 1) >> 24, 0xffu);
}

TEST(CGContextMaker, ImageFitsTheContentCentred) {
    // Content with a zero side has no usable fitting scale, so the result is empty.
    EXPECT_FALSE(CGContextMaker::image({40, 40}, {0, 10}, {}).has_value());
    AffineTransform seen;
    // The content is fitted by the smaller ratio, min(40 / 20, 40 / 10) = 2, and so covers 40 x 20
    // points. The 20 points left over in height are split into 10 above and 10 below.
    const auto result = CGContextMaker::image({40, 40}, {20, 10}, [&](auto& context) {
        seen = context.ctm();
        context.setFillColor({1, 0, 0, 1});
        context.fill(Rect(0, 0, 20, 10));
    });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->size, (Size{40, 40}));
    // The image is made at the screen's scale, so expected matrices and pixel positions are
    // multiplied by it and not fixed to one display.
    const double scale = gm::platform::mainScreenScale();
    // Flipped at the screen scale, then translated by (0, 10) and scaled by 2.
    EXPECT_TRUE(near(seen, AffineTransform{2 * scale, 0, 0, -2 * scale, 0, 30 * scale}));
    const Image& image = result->image;
    EXPECT_EQ(image.width(), static_cast<int>(40 * scale));
    // The red band runs from y 10 to 30; the samples at 5, 15 and 35 points lie above, inside and
    // below it.
    EXPECT_EQ(image.pixel(0, static_cast<int>(5 * scale)), 0u);
    EXPECT_EQ(image.pixel(0, static_cast<int>(15 * scale)), kRed);
    EXPECT_EQ(image.pixel(0, static_cast<int>(35 * scale)), 0u);
}

TEST(CGContextMaker, StackedImageDrawsTheFirstPictureOnTopOpaqueAndUpright) {
    // No pictures is not a failure: the result is a fully transparent canvas, at two pixels per
    // point.
    const auto empty = CGContextMaker::stackedImage({}, Card::white, {50, 30});
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(empty->width(), 100);
    EXPECT_EQ(empty->height(), 60);
    EXPECT_EQ(empty->pixel(50, 30), 0u);

    // 200 x 200 pixels shrink to the 80 x 80 point box, at (10, 10) in the 100 x 100 output.
    const Image red = Image::filled(200, 200, kRed);
    const Image blue = Image::filled(200, 200, 0xff0000ffu);
    const auto stacked =
        CGContextMaker::stackedImage({red, Image(), blue}, Card::white, {100, 100});
    ASSERT_TRUE(stacked.has_value());
    EXPECT_EQ(stacked->pixel(100, 100), kRed);  // the centre: the first picture, opaque
    // The card adds floor(100 x 0.05) = 5 points of white around it: y 93 is card, not picture.
    const std::uint32_t card = stacked->pixel(100, 2 * 7);
    EXPECT_EQ(card >> 24, 0xffu);
    EXPECT_EQ(card & 0xffffffu, 0xffffffu);
    // The third card, turned by +0.10 radians and at alpha 0.7, shows past the top card's
    // corner at (88, 97); the second, turned the other way, does not reach it.
    const std::uint32_t corner = stacked->pixel(2 * 88, 2 * 3);
    // 0.7 x 255 is 178.5, and the tolerance takes up rounding. A second card overlapping this spot
    // would push the alpha higher.
    EXPECT_NEAR(static_cast<double>(corner >> 24), 0.7 * 255, 2);
    EXPECT_GT(corner >> 24, 0u);
    EXPECT_LT(corner >> 24, 0xffu);
}

TEST(CGContextOptions, ColoursFallBackToTheLabelColour) {
    CGContextOptions options;
    EXPECT_EQ(options.color(), gm::platform::labelColor());
    // A list that is set but empty has to act like one that is not set, so color() may not simply
    // take the first element.
    options.colors = std::vector<Color>{};
    EXPECT_EQ(options.color(), gm::platform::labelColor());
    options.colors = std::vector<Color>{{1, 0, 0, 1}, {0, 1, 0, 1}};
    EXPECT_EQ(options.color(), (Color{1, 0, 0, 1}));
    EXPECT_EQ(options.colorAt(1), (Color{0, 1, 0, 1}));
    // Unlike color(), colorAt() has no fallback: an index past the end, a negative one or a
    // missing list gives an empty optional.
    EXPECT_FALSE(options.colorAt(2).has_value());
    EXPECT_FALSE(options.colorAt(-1).has_value());
    EXPECT_FALSE(CGContextOptions{}.colorAt(0).has_value());
}

TEST(CGContextOptions, WithKeepsEveryMissingValue) {
    const CGContextOptions options{7,    {40, 40}, std::vector<Color>{{1, 0, 0, 1}}, 0.9, 90,
                                   true, false};
    EXPECT_EQ(options.with({}), options);
    // Only the named fields override. flipH was true and must stay true when flipV alone is given,
    // since an absent value is not the same as false.
    const CGContextOptions smaller = options.with({.scale = 0.5, .flipV = true});
    EXPECT_EQ(smaller.scale, 0.5);
    EXPECT_TRUE(smaller.flipV);
    EXPECT_TRUE(smaller.flipH);
    EXPECT_EQ(smaller.colors, options.colors);
}

TEST(CGContextOptions, ApplyFitsScalesRotatesAndMirrors) {
    struct Case {
        CGContextOptions options;
        AffineTransform expected;
    };
    // The 32 x 32 content is fitted by the smaller ratio, multiplied by the option's scale and
    // centred: 40 / 32 x 0.9 = 1.125 covers 36 points and leaves a margin of 2. Mirroring and
    // turning act about the centre of the box, so a horizontal flip maps x to 40 - 1.25x. In the
    // 40 x 20 box the ratio is 20 / 32 = 0.625, and the 20 points left in width give an offset of
    // 10.
    const Case cases[] = {
        {{0, {40, 40}, {}, 0.9, 0, false, false}, {1.125, 0, 0, 1.125, 2, 2}},
        {{0, {40, 40}, {}, 1, 0, true, false}, {-1.25, 0, 0, 1.25, 40, 0}},
        {{0, {40, 40}, {}, 1, 0, false, true}, {1.25, 0, 0, -1.25, 0, 40}},
        {{0, {40, 40}, {}, 1, 180, false, false}, {-1.25, 0, 0, -1.25, 40, 40}},
        {{0, {40, 20}, {}, 1, 0, false, false}, {0.625, 0, 0, 0.625, 10, 0}},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh context because apply() changes the context's matrix. Only that
        // matrix is read, so 8 x 8 pixels are enough.
        auto context = gm::platform::DrawingContext::create(8, 8, Opacity::withAlpha);
        c.options.apply(*context, {32, 32});
        EXPECT_TRUE(near(context->ctm(), c.expected))
            << context->ctm().a << " " << context->ctm().tx << " " << context->ctm().ty;
    }
}
