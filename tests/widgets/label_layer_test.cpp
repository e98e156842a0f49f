// SPDX-License-Identifier: MIT
// LabelLayer: fitted sizes, the gap, the icon's scale to the text, truncation in narrow bounds,
// the alignments and the batches that lay out once.

#include <gtest/gtest.h>

#include <cmath>

#include "icons/icons.h"
#include "platform/graphics/font.h"
#include "widgets/label_layer.h"

using namespace gm::widgets;
using gm::icons::Icons;
using gm::platform::Font;
using gm::platform::Rect;
using gm::platform::Size;

namespace {

// Checks how LabelLayer sizes itself and places an icon and a text inside its padding. With `true`
// as its third argument, `make` returns a label already fitted to its content; with `false`, a
// test sets a frame and calls `layoutSublayers` itself before it reads the sublayers' frames.
// Expected text sizes are measured here with the same system font, so they hold whatever metrics
// the platform's font has. Paddings are written top, right, bottom, left, and y grows upwards.
// Each test builds its own label, so none depends on another.
Style styleWith(Style::Edge edge, double fontSize,
                gm::platform::TextAlignment alignment = gm::platform::TextAlignment::left) {
    return Style(Style::Init{.font = Font::system(fontSize), .alignment = alignment, .edge = edge});
}

// Rounded up because the label is expected to give its text whole points; with the raw measure,
// the exact comparisons below could miss by a fraction.
double textHeight(double fontSize, const std::string& text) {
    return std::ceil(Font::system(fontSize).measure(text).height);
}

double textWidth(double fontSize, const std::string& text) {
    return std::ceil(Font::system(fontSize).measure(text).width);
}

TEST(LabelLayer, WithNeitherIconNorTextIsThePaddingOrTheMinimumSize) {
    // The width is right plus left, 2 + 4 = 6, and the height top plus bottom, 1 + 3 = 4.
    auto label = LabelLayer::make({}, std::nullopt, true, styleWith({1, 2, 3, 4}, 12));
    EXPECT_EQ(label->frame().size, (Size{6, 4}));
    // The minimum works on each dimension by itself: 10 replaces the width of 6, while the height
    // stays 4 because 2 is less.
    label->minSize = {10, 2};
    EXPECT_EQ(label->sizeToFit(), (Size{10, 4}));
}

// `gap` is the expected distance in points, written out rather than computed, so that the rule is
// tested and not copied.
struct GapCase {
    const char* name;
    bool icon;
    std::optional<std::string> text;
    double fontSize;
    double gap;
};

class LabelGap : public ::testing::TestWithParam<GapCase> {};

TEST_P(LabelGap, IsHalfTheFontSizeOnlyBetweenAnIconAndANonEmptyText) {
    const GapCase& c = GetParam();
    const Style::Edge padding{2, 3, 4, 5};
    auto label = LabelLayer::make(c.icon ? LabelIcon(Icons::folder()) : LabelIcon{}, c.text, true,
                                  styleWith(padding, c.fontSize));
    // A label made without an icon has no icon layer, so its share of the width is 0.
    const double iw = label->iconLayer() ? label->iconLayer()->frame().width() : 0;
    const double tw = c.text && !c.text->empty() ? textWidth(c.fontSize, *c.text) : 0;
    EXPECT_DOUBLE_EQ(label->frame().width(), padding.left + iw + c.gap + tw + padding.right);
    // An empty text still has a text layer, so `tw > 0` is what leaves out the case where no gap
    // is due.
    if (label->iconLayer() && label->textLayer() && tw > 0) {
        EXPECT_DOUBLE_EQ(label->textLayer()->frame().minX(),
                         label->iconLayer()->frame().maxX() + c.gap);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LabelGap,
                         ::testing::Values(GapCase{"iconAndText14", true, "Hello", 14, 7},
                                           GapCase{"iconAndText12", true, "Hello", 12, 6},
                                           GapCase{"emptyText", true, "", 14, 0},
                                           GapCase{"textOnly", false, "Hello", 14, 0},
                                           GapCase{"iconOnly", true, std::nullopt, 14, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LabelLayer, ScalesTheIconToNineTenthsOfTheTextHeightAtItsAspectRatio) {
    auto label = LabelLayer::make(Icons::folder(), "Folder", true, styleWith({}, 14));
    const double th = textHeight(14, "Folder");
    const Size path = Icons::folder()->pathSize();
    ASSERT_TRUE(label->iconLayer());
    // For a text 20 points high the icon would be 18 high, and its width follows from the path's
    // proportions. The tolerance absorbs rounding in the product.
    EXPECT_NEAR(label->iconLayer()->frame().height(), 0.9 * th, 1e-9);
    EXPECT_NEAR(label->iconLayer()->frame().width(), 0.9 * th * path.width / path.height, 1e-9);
    // With no padding the taller part sets the height, and that is the text, since the icon has
    // only nine tenths of it.
    EXPECT_DOUBLE_EQ(label->frame().height(), th);
}

TEST(LabelLayer, KeepsTheNaturalIconSizeWithoutScalingAndTheExplicitSizeWhenSet) {
    auto label = std::make_shared<LabelLayer>();
    // Scaling is switched off before the icon is set, so the first layout already uses the path's
    // own size.
    label->setIconScaling(false);
    label->setIconAndText(Icons::folder(), "Folder", std::nullopt);
    EXPECT_EQ(label->iconLayer()->frame().size, Icons::folder()->pathSize());
    label->setIconSizeAndText(Icons::folder(), Size{20, 10}, "Folder", std::nullopt);
    EXPECT_EQ(label->iconLayer()->frame().size, (Size{20, 10}));
}

TEST(LabelLayer, NarrowBoundsNarrowTheTextButNeverBelowZero) {
    const Style::Edge padding{0, 4, 0, 4};
    auto label =
        LabelLayer::make(Icons::folder(), "A rather long text", false, styleWith(padding, 14));
    // Read once, before the loop: the icon is expected to keep this width in every frame, so that
    // the text alone gives way.
    const double iw = label->iconLayer()->frame().width();
    for (double width : {60.0, 20.0, 5.0}) {
        label->setFrame({0, 0, width, 30});
        label->layoutSublayers();
        // At width 60 the text gets 60 - 4 - iw - 7 - 4 = 45 - iw, where 7 is half the font size
        // of 14. At width 5 the sum is negative and the text gets 0, while the icon stays at the
        // left padding.
        const double expected = std::max(0.0, width - padding.left - iw - 7 - padding.right);
        EXPECT_DOUBLE_EQ(label->textLayer()->frame().width(), expected) << width;
        EXPECT_DOUBLE_EQ(label->iconLayer()->frame().minX(), padding.left) << width;
    }
}

TEST(LabelLayer, AnIconAloneInBoundsSmallerThanItsPaddingGetsNoRoom) {
    auto label =
        LabelLayer::make(Icons::folder(), std::nullopt, false, styleWith({10, 0, 10, 0}, 12));
    // The paddings take 20 of the 8 points, which leaves -12; the icon must then become empty and
    // not get a negative size.
    label->setFrame({0, 0, 40, 8});
    label->layoutSublayers();
    EXPECT_EQ(label->iconLayer()->frame().size, (Size{0, 0}));
    // Without a text to scale to, the icon fills the height between the paddings, 50 - 10 - 10 =
    // 30. This also shows that it recovers from the empty size.
    label->setFrame({0, 0, 40, 50});
    label->layoutSublayers();
    EXPECT_EQ(label->iconLayer()->frame().height(), 30);
}

TEST(LabelLayer, RightAlignmentEndsTheTextAtTheRightPadding) {
    auto label = LabelLayer::make(Icons::folder(), "Text", false,
                                  styleWith({0, 6, 0, 2}, 14, gm::platform::TextAlignment::right));
    label->setFrame({0, 0, 200, 40});
    label->layoutSublayers();
    // 200 less the right padding of 6. The icon is placed back from the text, ending one gap of 7
    // before it, and not at the left padding.
    EXPECT_DOUBLE_EQ(label->textLayer()->frame().maxX(), 194);
    EXPECT_DOUBLE_EQ(label->iconLayer()->frame().maxX() + 7, label->textLayer()->frame().minX());
}

TEST(LabelLayer, CentresVerticallyUnlessThatComesNearerThanTheTopPadding) {
    auto label = LabelLayer::make({}, "Text", false, styleWith({30, 0, 0, 0}, 14));
    const double th = textHeight(14, "Text");
    // For a text 17 points high, centring leaves 41.5 above it, more than the padding of 30, so
    // the text stays centred.
    label->setFrame({0, 0, 100, 100});
    label->layoutSublayers();
    EXPECT_DOUBLE_EQ(label->textLayer()->frame().minY(), (100 - th) / 2);
    // Here centring would leave only 21.5 above the same text, so the top padding wins and the
    // text moves down to y = 60 - 30 - 17 = 13.
    label->setFrame({0, 0, 100, 60});
    label->layoutSublayers();
    EXPECT_DOUBLE_EQ(label->textLayer()->frame().minY(), 60 - 30 - th);
}

TEST(LabelLayer, AStyleThatOnlyChangesColoursDoesNotLayOut) {
    auto label = LabelLayer::make({}, "Text", true, styleWith({}, 14));
    const Rect before = label->frame();
    // `setStyle` returns false when the new style needs no layout; the colour must still reach the
    // text layer.
    EXPECT_FALSE(label->setStyle(Style(Style::Init{.color = gm::platform::Color{1, 0, 0, 1}})));
    EXPECT_EQ(label->frame(), before);
    EXPECT_EQ(label->textLayer()->foregroundColor(), (gm::platform::Color{1, 0, 0, 1}));
    EXPECT_TRUE(label->setStyle(Style(Style::Init{.edge = Style::Edge::all(5)})));
    // 5 points more on the left and 5 on the right.
    EXPECT_EQ(label->frame().width(), before.width() + 10);
}

TEST(LabelLayer, EmptyTextKeepsATextLayerAndNoneRemovesIt) {
    auto label = LabelLayer::make({}, "", true);
    ASSERT_TRUE(label->textLayer());
    EXPECT_EQ(label->textSize(), (Size{0, 0}));
    // `std::nullopt` means no text at all, unlike the empty string above, and takes the layer out
    // of the tree.
    label->setText(std::nullopt);
    EXPECT_FALSE(label->textLayer());
    EXPECT_TRUE(label->sublayers().empty());
}

TEST(LabelLayer, FontSizeWithoutATextLayerReadsTheFont) {
    auto label = std::make_shared<LabelLayer>();
    label->setFontSize(30);
    // With no text layer to ask, `fontSize` has to agree with the label's own font.
    EXPECT_DOUBLE_EQ(label->fontSize(), label->font().size());
}

TEST(LabelLayer, AGrowingVectorIconIsDrawnAgainAndAShrinkingOneIsNot) {
    auto label = LabelLayer::make(Icons::folder(), std::nullopt, false);
    label->setFrame({0, 0, 40, 20});
    label->layoutSublayers();
    const auto small = label->renderedIconSize();
    label->setFrame({0, 0, 80, 40});
    label->layoutSublayers();
    ASSERT_TRUE(label->renderedIconSize());
    EXPECT_GT(label->renderedIconSize()->height, small->height);
    // A copy of the larger size, compared below after the frame has shrunk: the bigger drawing is
    // kept and only shown smaller.
    const auto large = label->renderedIconSize();
    label->setFrame({0, 0, 40, 20});
    label->layoutSublayers();
    EXPECT_EQ(label->renderedIconSize(), large);
}

}  // namespace
