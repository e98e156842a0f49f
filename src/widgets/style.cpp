// SPDX-License-Identifier: MIT
#include "widgets/style.h"

#include <algorithm>
#include <limits>

#include "platform/graphics/appearance.h"

namespace gm::widgets {
namespace {

// Implements the value side of a style: insets, the cascade, size limits, alignment mapping and
// comparison. The cascade rests on one step, overlayOnto, which writes a style's present fields
// over a target. merged and merge repeat it on a fresh default style, so the order of the list
// decides which value stays. applyMerged passes the outcome on to applyToView.
template <typename T>
void overlayField(const std::optional<T>& from, std::optional<T>& to) {
    if (from) to = from;
}

}  // namespace

const Style::Edge& Style::Edge::zero() {
    static const Edge edge{};
    return edge;
}

Size Style::Edge::expand(Size size) const {
    return {size.width + left + right, size.height + top + bottom};
}

Size Style::Edge::shrink(Size size) const {
    return {size.width - left - right, size.height - top - bottom};
}

// Only the origin's y depends on the orientation. With top 2, bottom 6 and 10 on each side, a 100
// by 30 rect at 0,0 becomes 80 by 22 at 10,6, or at 10,2 when flipped.
Rect Style::Edge::inset(const Rect& rect, bool flipped) const {
    return {rect.x() + left, rect.y() + (flipped ? top : bottom), rect.width() - left - right,
            rect.height() - top - bottom};
}

Style::Style() : Style(Init{}) {}

// The colour is filled in here, so a newly built style always has one, and in a cascade it
// replaces an earlier style's colour. To let that one through, clear the field after construction.
Style::Style(Init init)
    : minWidth(init.minWidth),
      maxWidth(init.maxWidth),
      minHeight(init.minHeight),
      maxHeight(init.maxHeight),
      edge(init.edge),
      color(init.color ? init.color : platform::labelColor()),
      font(std::move(init.font)),
      alignment(init.alignment),
      background(init.background),
      radius(init.radius),
      opacity(init.opacity),
      selectable(init.selectable) {}

void Style::overlayOnto(Style& target) const {
    overlayField(minWidth, target.minWidth);
    overlayField(maxWidth, target.maxWidth);
    overlayField(minHeight, target.minHeight);
    overlayField(maxHeight, target.maxHeight);
    overlayField(color, target.color);
    overlayField(font, target.font);
    overlayField(alignment, target.alignment);
    overlayField(edge, target.edge);
    overlayField(background, target.background);
    overlayField(radius, target.radius);
    overlayField(opacity, target.opacity);
    // A plain bool cannot be absent, so the last style in a cascade decides, even one that left it
    // at the default true.
    target.selectable = selectable;
}

Style Style::merged(const std::vector<std::optional<Style>>& styles) const {
    Style result;
    overlayOnto(result);
    for (const auto& style : styles) {
        if (style) style->overlayOnto(result);
    }
    return result;
}

std::optional<Style> Style::merge(const std::vector<std::optional<Style>>& styles) {
    // A lone entry skips the default style, so an absent one stays absent and applyMerged touches
    // nothing. An empty list is different: it yields the default style, which does get applied.
    if (styles.size() == 1) return styles.front();
    Style result;
    for (const auto& style : styles) {
        if (style) style->overlayOnto(result);
    }
    return result;
}

bool Style::applyMerged(platform::View& view, const std::vector<std::optional<Style>>& styles) {
    const auto style = merge(styles);
    return style ? style->applyToView(view) : false;
}

// With a minimum of 100 and a maximum of 80, a width of 90 is cut to 80 and then raised to 100.
// Without a minimum, a negative width becomes 0.
double Style::clampWidth(double width) const {
    width = std::min(width, maxWidth.value_or(std::numeric_limits<double>::infinity()));
    return std::max(width, minWidth.value_or(0));
}

double Style::clampHeight(double height) const {
    height = std::min(height, maxHeight.value_or(std::numeric_limits<double>::infinity()));
    return std::max(height, minHeight.value_or(0));
}

Rect Style::clampRect(const Rect& rect) const {
    return {rect.origin, Size{clampWidth(rect.width()), clampHeight(rect.height())}};
}

// A missing alignment gives the empty mode, not an absent result; nullopt is left for a value
// outside the listed cases.
std::optional<TextLayerAlignmentMode> Style::textLayerAlignment() const {
    if (!alignment) return TextLayerAlignmentMode::empty;
    switch (*alignment) {
        case TextAlignment::left:
            return TextLayerAlignmentMode::left;
        case TextAlignment::right:
            return TextLayerAlignmentMode::right;
        case TextAlignment::center:
            return TextLayerAlignmentMode::center;
        case TextAlignment::justified:
            return TextLayerAlignmentMode::justified;
        case TextAlignment::natural:
            return TextLayerAlignmentMode::natural;
    }
    return std::nullopt;
}

// Not an exact inverse of textLayerAlignment: empty and natural both come back as natural, so a
// missing alignment cannot be told apart afterwards.
TextAlignment textAlignmentFor(TextLayerAlignmentMode mode) {
    switch (mode) {
        case TextLayerAlignmentMode::left:
            return TextAlignment::left;
        case TextLayerAlignmentMode::right:
            return TextAlignment::right;
        case TextLayerAlignmentMode::center:
            return TextAlignment::center;
        case TextLayerAlignmentMode::justified:
            return TextAlignment::justified;
        case TextLayerAlignmentMode::empty:
        case TextLayerAlignmentMode::natural:
            break;
    }
    return TextAlignment::natural;
}

// Equality does not mean the same look: styles with radius 5 and 10 can compare equal, so it is no
// ground for skipping an apply.
bool operator==(const Style& a, const Style& b) {
    return a.minWidth == b.minWidth && a.maxWidth == b.maxWidth && a.minHeight == b.minHeight &&
           a.maxHeight == b.maxHeight && a.color == b.color && a.font == b.font &&
           a.alignment == b.alignment && a.edge == b.edge && a.background == b.background;
}

}  // namespace gm::widgets
