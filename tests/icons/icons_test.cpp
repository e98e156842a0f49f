// SPDX-License-Identifier: MIT
// The icon object: output sizes, the options handed to painters, drawing into a context, the
// variants that paint another icon, and painters built on each path command.

#include <gtest/gtest.h>

#include <ostream>

#include "icon_probe.h"
#include "icons/cg_path_maker.h"
#include "icons/icons.h"
#include "platform/graphics/appearance.h"

using namespace gm::icons;
using gm::icons::testing::difference;
using gm::icons::testing::Probe;
using gm::platform::AffineTransform;
using Asset = CGPathMaker::Asset;

namespace {

// Exercises the icon object from the outside, by reading back either the options a painter
// received or the pixels it produced. Recorder stands in for a painter and keeps what it was
// handed, Probe samples a finished image at points given in path units, and difference compares
// two images, with 0 meaning the same. The screen scale is shared by the whole process, so a test
// that changes it has to put it back. Small painters built by filled cover path commands and fill
// rules apart from the icon set.
constexpr Color kRed{1, 0, 0, 1};

// An icon whose painter only records what it received.
struct Recorder {
    // Empty until the painter has run once; after that it holds the latest call only, so each
    // check has to follow the drawing it is about.
    std::optional<CGContextOptions> options;
    AffineTransform ctm;
    // The painter captures this, so the Recorder must outlive every drawing made with the icon.
    // Several icons may share one Recorder and then overwrite the same fields.
    IconRef icon(Size pathSize) {
        return std::make_shared<Icons>(
            [this](const Icons&, DrawingContext& c, const CGContextOptions& o) {
                options = o;
                ctm = c.ctm();
            },
            pathSize);
    }
};

TEST(Icons, ImageTakesThePathSizeAtTheScreenScale) {
    const auto one = Icons::folder()->image();
    ASSERT_TRUE(one.has_value());
    EXPECT_EQ(one->size, (Size{32, 30}));
    Icons::overrideScreenScale(2);
    const auto two = Icons::folder()->image();
    // Reset before the next ASSERT, which leaves the test at once on failure and would otherwise
    // leave scale 2 in force for later tests.
    Icons::overrideScreenScale(1);
    ASSERT_TRUE(two.has_value());
    EXPECT_EQ(two->size, (Size{32, 30}));
    EXPECT_EQ(two->image.width(), 64);
    EXPECT_EQ(two->image.height(), 60);
    EXPECT_EQ(two->scale, 2);
}

TEST(Icons, ImageBelowOnePixelIsNone) {
    // One side that is too small is enough: here the width is 0.4, in the next line the height is
    // 0, while the other side is 10.
    EXPECT_FALSE(Icons::folder()->image(Size{0.4, 10}).has_value());
    EXPECT_FALSE(Icons::folder()->image(Size{10, 0}).has_value());
}

TEST(Icons, ResizedIconsKeepTheirSizeUnlessOneIsGiven) {
    const IconRef small = Icons::picture()->resized(16, 16);
    EXPECT_EQ(small->size(), (Size{16, 16}));
    // The shared picture icon still has no size of its own, so resized gives a separate icon and
    // does not change the one it is called on.
    EXPECT_FALSE(Icons::picture()->size().has_value());
    EXPECT_EQ(small->image()->size, (Size{16, 16}));
    EXPECT_EQ(small->image(Size{40, 20})->size, (Size{40, 20}));
    EXPECT_EQ(small->imageOfWidth(64)->size, (Size{64, 64}));
    // The missing side follows from the path's proportions. For the 32 by 30 folder, height 60
    // gives width 32 * 60 / 30 = 64, and width 16 gives height 30 * 16 / 32 = 15.
    EXPECT_EQ(Icons::folder()->imageOfHeight(60)->size, (Size{64, 60}));
    EXPECT_EQ(Icons::folder()->imageOfWidth(16)->size, (Size{16, 15}));
}

TEST(Icons, ImageHandsPaintersTheOptionsWithTheMargin) {
    Recorder r;
    const IconRef icon = r.icon({32, 32});
    icon->image(Size{20, 10}, 7, std::vector<Color>{kRed}, 1, 45);
    ASSERT_TRUE(r.options.has_value());
    EXPECT_EQ(r.options->flag, 7);
    EXPECT_EQ(r.options->size, (Size{20, 10}));
    // The margin follows the path size and not the output size: 1 - 2 / 32 = 0.9375, where the
    // 20-point output width would have given 0.9.
    EXPECT_DOUBLE_EQ(r.options->scale, 0.9375);
    EXPECT_DOUBLE_EQ(r.options->rotate, 45);
    EXPECT_FALSE(r.options->flipH);
    EXPECT_FALSE(r.options->flipV);
    EXPECT_EQ(r.options->color(), kRed);
    EXPECT_FALSE(r.options->colorAt(1).has_value());
    icon->image(std::nullopt, 0, std::nullopt, 0.9);
    // The caller's scale is multiplied by the margin: 0.9 * 0.9375 = 0.84375.
    EXPECT_DOUBLE_EQ(r.options->scale, 0.84375);
    EXPECT_EQ(r.options->size, (Size{32, 32}));
    EXPECT_EQ(r.options->color(), gm::platform::labelColor());
    r.icon({200, 100})->image();
    // The longer side of the path counts: 1 - 2 / 200 = 0.99, while the side of 100 would give
    // 0.98.
    EXPECT_DOUBLE_EQ(r.options->scale, 0.99);
    // An empty colour list must act like no list at all, so the label colour is used again.
    r.icon({28, 28})->image(std::nullopt, 0, std::vector<Color>{});
    EXPECT_NEAR(r.options->scale, 1 - 2.0 / 28, 1e-12);
    EXPECT_EQ(r.options->color(), gm::platform::labelColor());
}

TEST(Icons, DrawTranslatesOnlyForANonZeroOriginAndRestoresTheState) {
    auto c = DrawingContext::create(Size{50, 50}, 1, gm::platform::Orientation::flipped,
                                    gm::platform::Opacity::withAlpha);
    const AffineTransform before = c->ctm();
    Recorder r;
    const IconRef icon = r.icon({10, 10});
    icon->draw(*c, 3, std::nullopt, 0, 0, 20, 20);
    // With origin (0, 0) the painter sees the very transform the context had before the call.
    EXPECT_EQ(r.ctm, before);
    EXPECT_EQ(r.options->size, (Size{20, 20}));
    EXPECT_EQ(r.options->flag, 3);
    // Drawing into a context applies the same margin as image does: 1 - 2 / 10 = 0.8.
    EXPECT_DOUBLE_EQ(r.options->scale, 0.8);
    // One non-zero coordinate is enough to cause the translation. The painter sees the moved
    // transform, but the context must have its old one back afterwards.
    icon->draw(*c, 0, std::nullopt, 0, 5, 20, 20);
    EXPECT_EQ(r.ctm, before.translated(0, 5));
    EXPECT_EQ(c->ctm(), before);
}

// The window's outline takes the context's current line width when drawn into a context.
TEST(Icons, WindowOutlineUsesTheContextsLineWidth) {
    auto c = DrawingContext::create(Size{160, 160}, 1, gm::platform::Orientation::flipped,
                                    gm::platform::Opacity::withAlpha);
    c->setLineWidth(3);
    Icons::window()->draw(*c, 3, std::nullopt, 0, 0, 160, 160);
    // Wraps the canvas by hand as a 160-point image at scale 1, so that Probe can sample it like
    // the result of image.
    const IconImage drawn{c->makeImage(), Size{160, 160}, 1};
    Probe probe{*Icons::window(), drawn};
    // The two points bracket the inner edge of the left outline: there is still ink at 2.2 and
    // none at 3.0, which ties the check to the line width set above.
    EXPECT_TRUE(probe.inked(2.2, 10));
    EXPECT_TRUE(probe.blank(3.0, 10));
}

// Two renderings, each given by icon, flag and rotation, that must come out the same.
struct SameImage {
    IconId a;
    std::int64_t flagA;
    double rotateA;
    IconId b;
    std::int64_t flagB;
    double rotateB;
};

// Lets GoogleTest print a failing pair as name, flag and rotation; without it the parameter would
// appear as raw bytes.
std::ostream& operator<<(std::ostream& os, const SameImage& s) {
    return os << iconName(s.a) << "/" << s.flagA << "/" << s.rotateA << " vs " << iconName(s.b)
              << "/" << s.flagB << "/" << s.rotateB;
}

class Variants : public ::testing::TestWithParam<SameImage> {};

// Size, colours and scale are equal on both sides, so any differing pixel comes from icon, flag or
// rotation. The pairs tie variants to a base icon with a fixed flag or angle, and show that flags
// without a meaning of their own fall back: picture with flag 2 draws like flag 0. They also show
// previous ignoring a caller's 30 degrees.
TEST_P(Variants, DrawTheSameAsTheirBase) {
    const SameImage& s = GetParam();
    const Size size{64, 64};
    const auto a = Icons::named(s.a)->image(size, s.flagA, std::nullopt, 1, s.rotateA);
    const auto b = Icons::named(s.b)->image(size, s.flagB, std::nullopt, 1, s.rotateB);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(difference(a->image, b->image), 0);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Set, Variants, ::testing::Values(
    SameImage{IconId::noPicture, 0, 0, IconId::picture, 1, 0},
    SameImage{IconId::noPicture, 5, 0, IconId::picture, 1, 0},
    SameImage{IconId::picture, 2, 0, IconId::picture, 0, 0},
    SameImage{IconId::fixedSize, 0, 0, IconId::sizeToFit, 1, 0},
    SameImage{IconId::sizeToFit, 2, 0, IconId::sizeToFit, 0, 0},
    SameImage{IconId::zoomOut, 0, 0, IconId::magnifier, 1, 0},
    SameImage{IconId::zoomIn, 0, 0, IconId::magnifier, 2, 0},
    SameImage{IconId::magnifier, 3, 0, IconId::magnifier, 1, 0},
    SameImage{IconId::refreshSlashed, 0, 0, IconId::refresh, 2, 0},
    SameImage{IconId::refresh, 1, 0, IconId::refresh, 0, 0},
    SameImage{IconId::cancelFavorite, 0, 0, IconId::favorite, 1, 0},
    SameImage{IconId::favorite, 2, 0, IconId::favorite, 0, 0},
    SameImage{IconId::moveLeft, 0, 0, IconId::window, 0, 0},
    SameImage{IconId::moveCenter, 0, 0, IconId::window, 1, 0},
    SameImage{IconId::moveRight, 0, 0, IconId::window, 2, 0},
    SameImage{IconId::moveLeftSmaller, 0, 0, IconId::window, 100, 0},
    SameImage{IconId::moveCenterSmaller, 0, 0, IconId::window, 101, 0},
    SameImage{IconId::moveRightSmaller, 0, 0, IconId::window, 102, 0},
    SameImage{IconId::window, 3, 0, IconId::window, 99, 0},
    SameImage{IconId::window, 103, 0, IconId::window, -1, 0},
    SameImage{IconId::arrowDown, 0, 0, IconId::arrowUp, 0, 180},
    SameImage{IconId::previous, 0, 0, IconId::arrowUp, 0, -90},
    SameImage{IconId::next, 0, 0, IconId::arrowUp, 0, 90},
    SameImage{IconId::previous, 0, 30, IconId::previous, 0, 0},
    SameImage{IconId::plus, 0, 0, IconId::cross, 2, 45},
    SameImage{IconId::folder, 1, 0, IconId::folder, 0, 0},
    SameImage{IconId::folder, -2, 0, IconId::folder, 0, 0},
    SameImage{IconId::cross, 5, 0, IconId::cross, 0, 0}));
// clang-format on

TEST(Icons, FlagsThatMatterChangeThePicture) {
    const Size size{64, 64};
    // Counterpart to the equal pairs above, which would also hold for an icon that ignored its
    // flag. For the folder, -1 changes the picture, whereas 1 and -2 do not.
    EXPECT_GT(
        difference(Icons::folder()->image(size, -1)->image, Icons::folder()->image(size)->image),
        0);
    EXPECT_GT(
        difference(Icons::picture()->image(size, 1)->image, Icons::picture()->image(size)->image),
        0);
    EXPECT_GT(
        difference(Icons::window()->image(size, 0)->image, Icons::window()->image(size, 3)->image),
        0);
}

// The path size sets the default output size and the margin, so a variant with another path size
// would stop matching its base.
TEST(Icons, NoPictureTakesThePicturesPathSize) {
    EXPECT_EQ(Icons::noPicture()->pathSize(), Icons::picture()->pathSize());
}

TEST(Icons, LoadingSpokesTakeGradedColours) {
    const Icons& loading = *Icons::loading();
    const auto one = loading.image(Size{256, 256}, 0, std::vector<Color>{kRed});
    Probe p1{loading, *one};
    EXPECT_EQ(p1.argbAt(7.5, 7.5), 0xffff0000u);
    // Only one colour was given, so the second spoke falls back to the label colour and does not
    // repeat the red.
    EXPECT_EQ(p1.argbAt(4, 16), gm::platform::labelColor().argb32());

    std::vector<Color> six;
    // Runs from pure blue at k = 0 to pure red at k = 5; k = 3 gives 0.6 red and 0.4 blue, so no
    // two spokes share a colour.
    for (int k = 0; k < 6; ++k) six.push_back(Color{k / 5.0, 0, 1 - k / 5.0, 1});
    const auto graded = loading.image(Size{256, 256}, 0, six);
    Probe p6{loading, *graded};
    const double spokes[6][2] = {{7.5, 7.5}, {4, 16}, {7.5, 24.5}, {16, 28}, {28, 16}, {16, 4}};
    const int group[6] = {0, 1, 2, 3, 4, 5};
    for (int i = 0; i < 6; ++i) {
        // Exact equality holds only in solid ink, so the sample points have to stay clear of the
        // anti-aliased edges.
        EXPECT_EQ(p6.argbAt(spokes[i][0], spokes[i][1]), six[group[i]].argb32()) << "spoke " << i;
    }
}

// Painters built on the commands no icon of the set uses, and on the two fill rules.
IconRef filled(std::vector<Asset> assets, gm::platform::FillRule rule) {
    // Assets and rule are captured by value, because the painter runs after this function has
    // returned.
    return std::make_shared<Icons>(
        [assets, rule](const Icons& self, DrawingContext& c, const CGContextOptions& o) {
            // Must come before the path is added, so that the commands can stay in units of the 20
            // by 20 path space.
            o.apply(c, self.pathSize());
            c.setFillColor(o.color());
            c.addPath(CGPathMaker::make(assets));
            c.fillPath(rule);
        },
        Size{20, 20});
}

TEST(Icons, CommandsWithoutAnIconOfTheirOwnDrawWhereTheySay) {
    using gm::platform::FillRule;
    // Q takes the end point first, then the control point: the curve runs from (2, 18) to (18, 18)
    // and is pulled towards (10, -14).
    const IconRef quad =
        filled({Asset::M(2, 18), Asset::Q(18, 18, 10, -14), Asset::Z()}, FillRule::nonZero);
    const IconRef lines =
        filled({Asset::M(2, 2), Asset::LL({18, 2, 18, 18, 2, 18}), Asset::Z()}, FillRule::nonZero);
    // Both rectangles run the same way round, so the inner area has winding number 2. That is
    // non-zero and gets filled, while the even-odd rule counts two crossings and leaves a hole.
    const IconRef twice = filled({Asset::R(2, 2, 16, 16), Asset::R(6, 6, 8, 8)}, FillRule::nonZero);
    const IconRef evenOdd =
        filled({Asset::R(2, 2, 16, 16), Asset::R(6, 6, 8, 8)}, FillRule::evenOdd);
    const Size size{160, 160};
    const auto q = quad->image(size), l = lines->image(size), t = twice->image(size),
               e = evenOdd->image(size);
    // The curve bulges up to y = 2 at x = 10, half way to its control point.
    EXPECT_TRUE((Probe{*quad, *q}.inked(10, 3)));
    // At x = 3 the curve has only climbed to about y = 14, so (3, 6) lies outside it, though a
    // filled bounding box would cover that point.
    EXPECT_TRUE((Probe{*quad, *q}.blank(3, 6)));
    EXPECT_TRUE((Probe{*lines, *l}.inked(16, 16)));
    EXPECT_TRUE((Probe{*lines, *l}.inked(3, 3)));
    EXPECT_TRUE((Probe{*twice, *t}.inked(10, 10)));
    EXPECT_TRUE((Probe{*evenOdd, *e}.blank(10, 10)));
    EXPECT_TRUE((Probe{*evenOdd, *e}.inked(4, 10)));
}

}  // namespace
