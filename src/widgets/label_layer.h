// SPDX-License-Identifier: MIT
#pragma once

// A layer that shows an icon beside a text (icon first, then a gap of half the font size)
// inside a padding, and either sizes itself to that content or lays it out inside its bounds,
// truncating the text at the end when room runs short. Batches of changes lay out once. The
// text is always plain text. Main thread only; make it with std::make_shared.

#include <memory>
#include <optional>
#include <string>

#include "platform/layers/layer.h"
#include "platform/layers/text_layer.h"
#include "widgets/label_icon.h"
#include "widgets/style.h"

namespace gm::widgets {

// A size with the aspect ratio it was made at (width / height, 0 for a zero height).
struct FitSize {
    Size size;
    double ratio = 0;
    static FitSize of(Size s) { return {s, s.height > 0 ? s.width / s.height : 0}; }
    // (height x ratio, height), both rounded down.
    Size sizeForHeight(double height) const;
};

class LabelLayer : public platform::Layer {
  public:
    LabelLayer();
    // Stores autoSizeToFit without sizing, then sets icon, text and style with one refresh.
    static std::shared_ptr<LabelLayer> make(const LabelIcon& icon, std::optional<std::string> text,
                                            bool autoSizeToFit = true,
                                            const std::optional<Style>& style = std::nullopt);

    const std::shared_ptr<platform::Layer>& iconLayer() const { return _iconLayer; }
    const std::shared_ptr<platform::TextLayer>& textLayer() const { return _textLayer; }

    Size minSize;
    bool autoSizeToFit() const { return _autoSizeToFit; }
    void setAutoSizeToFit(bool value);
    // While set, setNeedsRefresh does nothing: a batch of changes lays out once at its end.
    bool putoffRefresh = false;
    std::optional<Size> renderedIconSize() const { return _iconSize; }

    const LabelIcon& icon() const { return _icon; }
    void setIcon(const LabelIcon& icon);
    bool iconScaling() const { return _iconScaling; }
    void setIconScaling(bool scaling);
    std::optional<Size> iconSize() const { return _explicitIconSize; }
    void setIconSize(std::optional<Size> size);
    Size textSize() const { return _textSize; }

    std::optional<std::string> text() const;
    void setText(std::optional<std::string> text);
    const Font& font() const { return _font; }
    void setFont(const Font& font);
    double fontSize() const;
    void setFontSize(double size);
    Color color() const { return _color; }
    void setColor(Color color);
    TextLayerAlignmentMode alignment() const { return _alignment; }
    void setAlignment(TextLayerAlignmentMode alignment);
    const Style::Edge& padding() const { return _padding; }
    void setPadding(const Style::Edge& padding);

    // --- batches: each lays out once and returns the size ---
    Size setIconAndSize(const LabelIcon& icon, std::optional<Size> size,
                        const std::optional<Style>& style);
    Size setIconAndText(const LabelIcon& icon, std::optional<std::string> text,
                        const std::optional<Style>& style);
    Size setIconSizeAndText(const LabelIcon& icon, std::optional<Size> size,
                            std::optional<std::string> text, const std::optional<Style>& style);
    // Lays out only when the font, alignment or padding changed; returns whether it did.
    bool setStyle(const Style& style);

    // --- sizing and layout ---
    Size sizeToFit();
    Size refresh();
    void setNeedsRefresh();
    // The size the layer would take, changing nothing.
    Size fitSize();
    void updateTextSize();
    Size lastFitSize() const { return _fitSize; }
    // What the platform's layout pass does: lays out inside the bounds unless the layer still
    // has the size it was fitted to. Callers that set the frame of a label call it.
    void layoutSublayers();

    Size layout(bool resize, bool measureOnly);
    Size layoutIcon(bool resize, bool measureOnly, double textHeight);
    bool applyStyle(const Style& style);
    FitSize iconFitSize(double textHeight, Size natural) const;

  private:
    void iconChanged(const LabelIcon& previous);
    void removeIconLayer();
    std::optional<platform::Image> renderVector(Size size, double& scale) const;
    void placeSublayers(Size size, double textWidth, double usedWidth, Size text, Size icon,
                        double gap);

    std::shared_ptr<platform::Layer> _iconLayer;
    std::shared_ptr<platform::TextLayer> _textLayer;
    bool _autoSizeToFit = true;
    std::optional<Size> _iconSize;
    LabelIcon _icon;
    bool _iconScaling = true;
    std::optional<Size> _explicitIconSize;
    Size _textSize;
    Font _font;
    Color _color;
    TextLayerAlignmentMode _alignment = TextLayerAlignmentMode::center;
    Style::Edge _padding;
    Size _fitSize;
};

}  // namespace gm::widgets
