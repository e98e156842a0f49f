// SPDX-License-Identifier: MIT
// The fields of LabelLayer and what a change of each does; the layout is in
// label_layer_layout.cpp.

#include "widgets/label_layer.h"

#include <cmath>

#include "foundation/fonts.h"
#include "platform/graphics/appearance.h"

namespace gm::widgets {
namespace {

// The text layer's font: the regular face of the label font's family at its size.
Font textFontOf(const Font& font) {
    return font.withWeight(platform::FontWeight::regular);
}

}  // namespace

Size FitSize::sizeForHeight(double height) const {
    // The width comes from the unrounded height: a ratio of 2 at height 14.5 gives 29 x 14, not 28
    // x 14.
    return {std::floor(height * ratio), std::floor(height)};
}

LabelLayer::LabelLayer() : _font(foundation::systemFont12()), _color(platform::labelColor()) {}

std::shared_ptr<LabelLayer> LabelLayer::make(const LabelIcon& icon, std::optional<std::string> text,
                                             bool autoSizeToFit,
                                             const std::optional<Style>& style) {
    auto label = std::make_shared<LabelLayer>();
    label->_autoSizeToFit = autoSizeToFit;
    // Sizes the label or lays it out in its bounds according to the flag stored above, which
    // therefore has to be set first.
    label->setIconAndText(icon, std::move(text), style);
    return label;
}

void LabelLayer::setAutoSizeToFit(bool value) {
    _autoSizeToFit = value;
    if (value) sizeToFit();
}

void LabelLayer::setIcon(const LabelIcon& icon) {
    if (icon == _icon) return;
    const LabelIcon previous = _icon;
    // Stored before iconChanged, which reads the new icon from this field.
    _icon = icon;
    iconChanged(previous);
}

void LabelLayer::setIconScaling(bool scaling) {
    if (scaling == _iconScaling) return;
    _iconScaling = scaling;
    setNeedsRefresh();
}

void LabelLayer::setIconSize(std::optional<Size> size) {
    if (size == _explicitIconSize) return;
    _explicitIconSize = size;
    setNeedsRefresh();
}

std::optional<std::string> LabelLayer::text() const {
    if (!_textLayer) return std::nullopt;
    return _textLayer->string();
}

void LabelLayer::setText(std::optional<std::string> text) {
    // No text removes the layer, while an empty string keeps one of zero text size; text() tells
    // the two apart as none and "".
    if (!text) {
        if (_textLayer) _textLayer->removeFromSuperlayer();
        _textLayer.reset();
    } else {
        if (!_textLayer) {
            _textLayer = std::make_shared<platform::TextLayer>();
            // The layer is made on first use, so colour and font set while there was no text are
            // taken from the fields here.
            _textLayer->setForegroundColor(_color);
            _textLayer->setFont(textFontOf(_font));
            _textLayer->setWrapped(true);
            _textLayer->setTruncationMode(platform::TextTruncation::end);
            addSublayer(_textLayer);
        }
        _textLayer->setString(std::move(*text));
    }
    // Has to come before the refresh: layout reads _textSize and does not measure the text itself.
    updateTextSize();
    setNeedsRefresh();
}

void LabelLayer::setFont(const Font& font) {
    // Keeps the font as given, weight included, for font() and the comparison in applyStyle; only
    // the text layer gets the regular face.
    _font = font;
    if (_textLayer) _textLayer->setFont(textFontOf(_font));
    updateTextSize();
    setNeedsRefresh();
}

double LabelLayer::fontSize() const {
    // setFontSize changes the text layer's font and not _font, so the layer's size is the one in
    // force whenever there is a text.
    return _textLayer ? _textLayer->font().size() : _font.size();
}

void LabelLayer::setFontSize(double size) {
    if (_textLayer) _textLayer->setFont(_textLayer->font().withSize(size));
    updateTextSize();
    setNeedsRefresh();
}

void LabelLayer::setColor(Color color) {
    if (color == _color) return;
    _color = color;
    if (_textLayer) _textLayer->setForegroundColor(color);
    // A picture keeps its own colours, and a colour moves nothing, so no refresh is needed.
    if (!_iconLayer || !_icon.vector() || !_iconSize) return;
    // The vector icon is drawn in the text colour: draw it again, at its current size.
    double scale = 1;
    if (auto image = renderVector(*_iconSize, scale)) {
        _iconLayer->setContents(*image);
        _iconLayer->setContentsScale(scale);
    }
}

void LabelLayer::setAlignment(TextLayerAlignmentMode alignment) {
    _alignment = alignment;
    updateTextSize();
    setNeedsRefresh();
}

void LabelLayer::setPadding(const Style::Edge& padding) {
    _padding = padding;
    setNeedsRefresh();
}

// The icon must be a vector, since it is dereferenced unchecked. On failure the result is none and
// scale keeps the caller's value.
std::optional<platform::Image> LabelLayer::renderVector(Size size, double& scale) const {
    auto rendered = _icon.vector()->image(size, 0, std::vector<Color>{_color});
    if (!rendered) return std::nullopt;
    scale = rendered->scale;
    return rendered->image;
}

void LabelLayer::iconChanged(const LabelIcon&) {
    std::optional<platform::Image> content;
    double scale = 1;
    if (_icon.vector()) {
        // This is the height from the last layout, so 0 for a text not yet laid out. A square icon
        // is then drawn at the font size, say 12, if the bounds are empty; when layoutIcon finds a
        // text 30 high it needs 27 and draws it again.
        const double textHeight = _textLayer ? _textLayer->frame().height() : 0;
        const Size size = iconFitSize(textHeight, _icon.vector()->pathSize()).size;
        content = renderVector(size, scale);
        if (content) _iconSize = size;
    } else if (!_icon.image().isNull()) {
        content = _icon.image();
        _iconSize = _icon.imageSize();
        // Pixels per point: a picture 64 pixels wide shown at 32 points gets scale 2. A zero width
        // falls back to 1 instead of dividing by it.
        scale = _icon.imageSize().width > 0 ? _icon.image().width() / _icon.imageSize().width : 1;
    }
    // Reached for an empty icon and for a vector that could not be drawn. The layout is refreshed
    // only if an icon layer was there to remove.
    if (!content) {
        _iconSize.reset();
        if (_iconLayer) {
            removeIconLayer();
            setNeedsRefresh();
        }
        return;
    }
    if (!_iconLayer) {
        _iconLayer = std::make_shared<platform::Layer>();
        addSublayer(_iconLayer);
    }
    _iconLayer->setContents(*content);
    _iconLayer->setContentsScale(scale);
    setNeedsRefresh();
}

void LabelLayer::removeIconLayer() {
    if (_iconLayer) _iconLayer->removeFromSuperlayer();
    _iconLayer.reset();
}

// --- batches ---

Size LabelLayer::setIconAndSize(const LabelIcon& icon, std::optional<Size> size,
                                const std::optional<Style>& style) {
    // Silences setNeedsRefresh in the setters below; the closing refresh() ends in layout, which
    // clears the flag again.
    putoffRefresh = true;
    // With the old icon gone, a new colour or size does not draw it once more for nothing. An
    // unchanged icon stays, and the later setIcon returns at once.
    if (!(icon == _icon)) setIcon(LabelIcon{});
    setIconSize(size);
    if (style) applyStyle(*style);
    // Comes after size and style because iconChanged draws with the explicit size, colour and
    // padding in force at that moment.
    setIcon(icon);
    return refresh();
}

Size LabelLayer::setIconAndText(const LabelIcon& icon, std::optional<std::string> text,
                                const std::optional<Style>& style) {
    putoffRefresh = true;
    // The text goes first so that the style applied in setIconAndSize reaches its layer and the
    // final layout has its size.
    setText(std::move(text));
    // Passing the present explicit size keeps it as it is.
    return setIconAndSize(icon, _explicitIconSize, style);
}

Size LabelLayer::setIconSizeAndText(const LabelIcon& icon, std::optional<Size> size,
                                    std::optional<std::string> text,
                                    const std::optional<Style>& style) {
    putoffRefresh = true;
    setText(std::move(text));
    return setIconAndSize(icon, size, style);
}

bool LabelLayer::setStyle(const Style& style) {
    putoffRefresh = true;
    if (applyStyle(style)) {
        refresh();
        return true;
    }
    // Without a layout nothing else clears the flag, and later changes would no longer refresh the
    // label.
    putoffRefresh = false;
    return false;
}

// Fields the style leaves unset keep the label's values. The setters used here ask for a refresh
// themselves, so both callers set putoffRefresh first; without it each changed font, alignment or
// padding would lay out separately.
bool LabelLayer::applyStyle(const Style& style) {
    bool changed = false;
    if (style.radius && *style.radius != cornerRadius()) setCornerRadius(*style.radius);
    if (style.opacity) setOpacity(*style.opacity);
    if (style.background && backgroundColor() != style.background) {
        setBackgroundColor(style.background);
    }
    // Not counted as a change: setColor recolours the text and redraws a vector icon itself, with
    // the sizes untouched.
    if (style.color && !(*style.color == _color)) setColor(*style.color);
    if (style.font && !(*style.font == _font)) {
        setFont(*style.font);
        changed = true;
    }
    if (style.alignment) {
        const auto mode = style.textLayerAlignment();
        if (mode && *mode != _alignment) {
            setAlignment(*mode);
            changed = true;
        }
    }
    if (style.edge && !(*style.edge == _padding)) {
        setPadding(*style.edge);
        changed = true;
    }
    return changed;
}

}  // namespace gm::widgets
