// SPDX-License-Identifier: MIT
#include "widgets/style.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/graphics/appearance.h"
#include "platform/views/view.h"

namespace gm::widgets {
namespace {

const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};

TEST(StyleTest, DefaultCarriesTheLabelColourAndIsSelectable) {
    const Style style;
    EXPECT_EQ(style.color, platform::labelColor());
    EXPECT_TRUE(style.selectable);
    // The fields are optionals, so each test here is for presence: a limit of 0 would count as
    // set.
    EXPECT_FALSE(style.minWidth || style.maxWidth || style.minHeight || style.maxHeight);
    EXPECT_FALSE(style.edge || style.font || style.alignment || style.background);
    EXPECT_FALSE(style.radius || style.opacity);
}

TEST(StyleTest, OverlayCopiesPresentFieldsAndAlwaysTheColour) {
    // The overlay runs from the style it is called on to its argument. The target keeps its own
    // maxWidth and edge because the upper style has none, and gains what the upper style does
    // carry.
    Style target({.maxWidth = 100, .color = kRed, .edge = Style::Edge::all(2)});
    const Style over({.minWidth = 10, .background = kBlue, .selectable = false});
    over.overlayOnto(target);
    EXPECT_EQ(target.minWidth, 10);
    EXPECT_EQ(target.maxWidth, 100);
    EXPECT_EQ(target.edge, Style::Edge::all(2));
    EXPECT_EQ(target.background, kBlue);
    // A style made without a colour carries the label colour, which wins over the red.
    EXPECT_EQ(target.color, platform::labelColor());
    EXPECT_FALSE(target.selectable);
}

TEST(StyleTest, SelectableComesFromTheLastStyle) {
    const Style base;
    // Selectability has no absent state, so a later default style brings back true over an earlier
    // false. An absent entry is skipped and leaves the false in place.
    const Style result = base.merged({Style({.selectable = false}), Style()});
    EXPECT_TRUE(result.selectable);
    EXPECT_FALSE(base.merged({Style({.selectable = false}), std::nullopt}).selectable);
}

TEST(StyleTest, MergeTable) {
    const Style red({.color = kRed, .radius = 4});
    struct Case {
        const char* name;
        std::vector<std::optional<Style>> list;
        bool present;
        std::optional<Color> color;
        std::optional<double> radius;
    };
    // A list of exactly one entry is passed through, absent or not. Any other list gives a style,
    // so two absent entries and an empty list yield a default one with the label colour. An absent
    // entry after red brings no label colour with it, so red stays.
    const Case cases[] = {
        {"one absent entry", {std::nullopt}, false, {}, {}},
        {"two absent entries", {std::nullopt, std::nullopt}, true, platform::labelColor(), {}},
        {"empty list", {}, true, platform::labelColor(), {}},
        {"one entry is returned as it is", {red}, true, kRed, 4},
        {"later wins", {red, Style({.color = kBlue})}, true, kBlue, 4},
        {"absent entries skipped", {red, std::nullopt}, true, kRed, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto merged = Style::merge(c.list);
        ASSERT_EQ(merged.has_value(), c.present);
        // An absent result has no fields to compare.
        if (!merged) continue;
        EXPECT_EQ(merged->color, c.color);
        EXPECT_EQ(merged->radius, c.radius);
    }
}

TEST(StyleTest, ClampTable) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        std::optional<double> min, max;
        double in, out;
    };
    // The minimum wins when the limits cross: with 50 and 40, an input of 1000 is cut to 40 and
    // then raised to 50. Without limits a negative size becomes 0, while infinity passes through
    // unchanged.
    const Case cases[] = {
        {50, 40, 0, 50}, {50, 40, 45, 50}, {50, 40, 1000, 50}, {{}, {}, 30, 30},
        {{}, {}, -5, 0}, {{}, 40, 70, 40}, {10, {}, 5, 10},    {{}, {}, inf, inf},
    };
    for (const auto& c : cases) {
        // The same limits are given once as widths and once as heights, so both clamps must follow
        // one rule.
        const Style width({.minWidth = c.min, .maxWidth = c.max});
        const Style height({.minHeight = c.min, .maxHeight = c.max});
        EXPECT_EQ(width.clampWidth(c.in), c.out) << c.in;
        EXPECT_EQ(height.clampHeight(c.in), c.out) << c.in;
    }
    const Style box({.minWidth = 20, .maxHeight = 10});
    // The size alone is clamped, 5 up to 20 and 50 down to 10; the origin stays at 3, 4.
    EXPECT_EQ(box.clampRect({3, 4, 5, 50}), Rect(3, 4, 20, 10));
}

TEST(StyleTest, EqualityIgnoresRadiusOpacityAndSelectable) {
    // Two styles that compare equal can therefore still look or behave differently. Code that
    // skips work for equal styles would miss a change to one of these three fields.
    EXPECT_EQ(Style({.radius = 3, .opacity = 0.5, .selectable = false}), Style());
    EXPECT_NE(Style({.color = kRed}), Style());
    // An edge of zero is present and so differs from no edge; in a table cell it would replace the
    // column's edge.
    EXPECT_NE(Style({.edge = Style::Edge::zero()}), Style());
    EXPECT_NE(Style({.font = platform::Font::system(12)}), Style());
}

TEST(StyleTest, TextLayerAlignmentTable) {
    // No alignment has a mode of its own and is not the same as natural.
    EXPECT_EQ(Style().textLayerAlignment(), TextLayerAlignmentMode::empty);
    const std::pair<TextAlignment, TextLayerAlignmentMode> cases[] = {
        {TextAlignment::left, TextLayerAlignmentMode::left},
        {TextAlignment::right, TextLayerAlignmentMode::right},
        {TextAlignment::center, TextLayerAlignmentMode::center},
        {TextAlignment::justified, TextLayerAlignmentMode::justified},
        {TextAlignment::natural, TextLayerAlignmentMode::natural},
    };
    for (const auto& [alignment, mode] : cases) {
        EXPECT_EQ(Style({.alignment = alignment}).textLayerAlignment(), mode);
        EXPECT_EQ(textAlignmentFor(mode), alignment);
    }
}

TEST(StyleEdgeTest, ConstructorsAndArithmetic) {
    // The members of an edge run top, right, bottom, left, while symmetric takes the horizontal
    // inset first: 6 and 3 become {3, 6, 3, 6}. leftTopRightBottom reorders its arguments, so 1,
    // 2, 3, 4 are stored as {2, 3, 4, 1}.
    EXPECT_EQ(Style::Edge::symmetric(6, 3), (Style::Edge{3, 6, 3, 6}));
    EXPECT_EQ(Style::Edge::leftTopRightBottom(1, 2, 3, 4), (Style::Edge{2, 3, 4, 1}));
    EXPECT_EQ(Style::Edge::all(5), (Style::Edge{5, 5, 5, 5}));
    // The addresses are compared: zero returns a reference to one shared object, not a new edge at
    // each call.
    EXPECT_EQ(&Style::Edge::zero(), &Style::Edge::zero());
    const Style::Edge edge{1, 2, 3, 4};
    // The width loses left and right, 100 - 4 - 2 = 94, and the height top and bottom, 50 - 1 - 3
    // = 46. The origin moves by the bottom inset, 3, when y points up, and by the top inset, 1,
    // when flipped.
    EXPECT_EQ(edge.inset({0, 0, 100, 50}), Rect(4, 3, 94, 46));
    EXPECT_EQ(edge.inset({0, 0, 100, 50}, true), Rect(4, 1, 94, 46));
    EXPECT_EQ(edge.expand({10, 10}), (Size{16, 14}));
    // 2 - 6 = -4 and 2 - 4 = -2, so a caller that needs a real size must limit the result itself.
    EXPECT_EQ(edge.shrink({2, 2}), (Size{-4, -2}));  // not limited at 0
}

TEST(StyleBorderTest, EqualByWidthAndColour) {
    EXPECT_EQ((Style::Border{1, kRed}), (Style::Border{1, kRed}));
    EXPECT_NE((Style::Border{1, kRed}), (Style::Border{2, kRed}));
    EXPECT_NE((Style::Border{1, kRed}), (Style::Border{1, kBlue}));
}

// A view that shows text, counting what the styles write to it.
class FakeTextField : public platform::View, public StyledTextField {
  public:
    TextAlignment alignment() const override { return _alignment; }
    void setAlignment(TextAlignment alignment) override { _alignment = alignment; }
    std::optional<Color> textColor() const override { return _color; }
    void setTextColor(std::optional<Color> color) override { _color = color; }
    Font font() const override { return _font; }
    void setFont(const Font& font) override { _font = font; }
    void setSelectable(bool on) override { selectable = on; }
    // Public, so that a test can read back what the style wrote.
    bool selectable = true;

  private:
    // Starts as natural, so that the first style applied has an alignment to reset.
    TextAlignment _alignment = TextAlignment::natural;
    std::optional<Color> _color;
    Font _font;
};

TEST(StyleApplyTest, TextFieldChangesOnlyWhatDiffers) {
    auto field = std::make_shared<FakeTextField>();
    field->setFrame({0, 0, 30, 20});
    const Style style({.color = kRed, .font = platform::Font::system(20)});
    EXPECT_TRUE(style.applyToView(*field));
    EXPECT_EQ(field->alignment(), TextAlignment::left);  // absent alignment resets to left
    EXPECT_EQ(field->textColor(), kRed);
    // A second run of the same style finds nothing to change and reports false, so a caller can
    // tell whether the call made a difference.
    EXPECT_FALSE(style.applyToView(*field));
    // Selectability, radius and opacity change the field but do not count.
    const Style quiet({.color = kRed, .radius = 3, .opacity = 0.5, .selectable = false});
    EXPECT_FALSE(quiet.applyToView(*field));
    EXPECT_FALSE(field->selectable);
    EXPECT_EQ(field->alphaValue(), 0.5);
    EXPECT_EQ(field->layer()->cornerRadius(), 3);
    // Setting a radius also turns on clipping, without which the contents would still draw over
    // the rounded corners.
    EXPECT_TRUE(field->layer()->masksToBounds());
}

TEST(StyleApplyTest, BoxBackgroundAndFrame) {
    auto view = std::make_shared<platform::View>(Rect{0, 0, 10, 10});
    EXPECT_TRUE(Style({.background = kBlue}).applyToViewBox(*view));
    EXPECT_EQ(view->layer()->backgroundColor(), kBlue);
    EXPECT_FALSE(Style({.background = kBlue}).applyToViewBox(*view));
    // The clear colour takes the background away, and counts.
    EXPECT_TRUE(Style({.background = Color::clear()}).applyToViewBox(*view));
    EXPECT_FALSE(view->layer()->backgroundColor());
    // The missing width is made up in the frame, 10 raised to 40, with the origin and height kept.
    EXPECT_TRUE(Style({.minWidth = 40}).applyToViewBox(*view));
    EXPECT_EQ(view->frame(), Rect(0, 0, 40, 10));
    // Merging a single absent entry gives no style, so nothing is applied and the answer is false.
    EXPECT_FALSE(Style::applyMerged(*view, {std::nullopt}));
}

}  // namespace
}  // namespace gm::widgets
