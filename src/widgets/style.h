// SPDX-License-Identifier: MIT
#pragma once

// How a box of text looks: size limits, insets, text colour, font, alignment, background,
// corner radius, opacity and selectability. Styles cascade: a later style's present fields win.
// A plain value (copy it anywhere); the appliers touch views and run on the main thread only.

#include <optional>
#include <vector>

#include "platform/geometry/geometry.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/layers/text_layer.h"

namespace gm::platform {
class View;
}

namespace gm::widgets {

using platform::Color;
using platform::Font;
using platform::Point;
using platform::Rect;
using platform::Size;
using platform::TextAlignment;

class StyledTextField;

// The alignment modes of a text layer; `empty` is the mode of a style without an alignment.
enum class TextLayerAlignmentMode { empty, natural, left, right, center, justified };

class Style {
  public:
    // Four insets in points; negative values are allowed and simply subtract.
    struct Edge {
        double top = 0;
        double right = 0;
        double bottom = 0;
        double left = 0;

        static Edge all(double value) { return {value, value, value, value}; }
        static Edge symmetric(double horizontal, double vertical) {
            return {vertical, horizontal, vertical, horizontal};
        }
        static Edge leftTopRightBottom(double left, double top, double right, double bottom) {
            return {top, right, bottom, left};
        }
        static const Edge& zero();

        Size expand(Size size) const;
        // Not limited at 0.
        Size shrink(Size size) const;
        // `flipped`: the rect's y grows downwards, so the top inset moves its origin.
        Rect inset(const Rect& rect, bool flipped = false) const;
        friend bool operator==(const Edge&, const Edge&) = default;
    };

    // A line width in points with its colour.
    struct Border {
        double width = 0;
        Color color;
        friend bool operator==(const Border&, const Border&) = default;
    };

    // The construction arguments, in their order; designated initialisers name them.
    struct Init {
        std::optional<double> minWidth{};
        std::optional<double> maxWidth{};
        std::optional<double> minHeight{};
        std::optional<double> maxHeight{};
        std::optional<Color> color{};  // absent: the label colour
        std::optional<Font> font{};
        std::optional<TextAlignment> alignment{};
        std::optional<Edge> edge{};
        std::optional<Color> background{};
        std::optional<double> radius{};
        std::optional<double> opacity{};
        bool selectable = true;
    };

    // The label colour, selectable, everything else absent.
    Style();
    explicit Style(Init init);

    std::optional<double> minWidth{};
    std::optional<double> maxWidth{};
    std::optional<double> minHeight{};
    std::optional<double> maxHeight{};
    std::optional<Edge> edge{};
    std::optional<Color> color{};
    std::optional<Font> font{};
    std::optional<TextAlignment> alignment{};
    std::optional<Color> background{};
    std::optional<double> radius{};
    std::optional<double> opacity{};  // 0 to 1
    bool selectable = true;

    // --- cascade ---
    // Copies every present field into `target`; `selectable` always.
    void overlayOnto(Style& target) const;
    // A default style overlaid by this one, then by each present entry in order.
    Style merged(const std::vector<std::optional<Style>>& styles) const;
    // One entry: that entry as it is. Otherwise a default style overlaid by each present entry.
    static std::optional<Style> merge(const std::vector<std::optional<Style>>& styles);
    // Applies the merge to the view; false, touching nothing, when the merge is absent.
    static bool applyMerged(platform::View& view, const std::vector<std::optional<Style>>& styles);

    // --- size limits (points) ---
    // Capped by the maximum, then raised to the minimum (0 when absent): the minimum wins.
    double clampWidth(double width) const;
    double clampHeight(double height) const;
    Rect clampRect(const Rect& rect) const;

    // --- appliers: each returns whether something that counts changed ---
    bool applyToView(platform::View& view) const;
    bool applyToTextField(StyledTextField& field) const;
    bool applyToViewBox(platform::View& view) const;

    // The text layer's mode for the alignment.
    std::optional<TextLayerAlignmentMode> textLayerAlignment() const;

    // Radius, opacity and selectability take no part.
    friend bool operator==(const Style& a, const Style& b);
};

// The platform alignment a text layer gets for a mode; the empty mode lays text out naturally.
TextAlignment textAlignmentFor(TextLayerAlignmentMode mode);

// A view that shows text and lets a style set its alignment, colour, font and selectability
// (the label field and the text input implement it). Main thread only.
class StyledTextField {
  public:
    virtual ~StyledTextField() = default;
    virtual TextAlignment alignment() const = 0;
    virtual void setAlignment(TextAlignment alignment) = 0;
    virtual std::optional<Color> textColor() const = 0;
    virtual void setTextColor(std::optional<Color> color) = 0;
    virtual Font font() const = 0;
    virtual void setFont(const Font& font) = 0;
    virtual void setSelectable(bool selectable) = 0;
};

}  // namespace gm::widgets
