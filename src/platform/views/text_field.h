// SPDX-License-Identifier: MIT
#pragma once

// A view that shows a plain text (never markup), selectable by mouse and never editable, in a
// font, colour and alignment, on one line or wrapped at words, with an optional background.
// Subclasses decide where inside the bounds the text goes. Main thread only.

#include <optional>
#include <string>

#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/layers/text_layer.h"
#include "platform/views/view.h"

namespace gm::platform {

class TextField : public View {
  public:
    explicit TextField(const Rect& frame = {});
    ~TextField() override;

    const std::string& stringValue() const { return _text; }
    void setStringValue(std::string text);
    const Font& font() const { return _font; }
    void setFont(const Font& font);
    Color textColor() const { return _textColor; }
    void setTextColor(Color color);
    TextAlignment alignment() const { return _alignment; }
    void setAlignment(TextAlignment alignment);
    bool wraps() const { return _wraps; }
    void setWraps(bool wraps);
    bool isSelectable() const { return _selectable; }
    void setSelectable(bool selectable);
    bool isEditable() const { return false; }
    std::optional<Color> backgroundColor() const { return _background; }
    void setBackgroundColor(std::optional<Color> color);
    bool drawsBackground() const { return _drawsBackground; }
    void setDrawsBackground(bool draws);

    // The size the text takes: one line, or wrapped to `maxWidth` when the field wraps.
    Size textSize(double maxWidth) const;
    // Fits the frame to the text (one line), keeping the origin.
    void sizeToFit();
    // Where the text goes inside `bounds` (view coordinates); the whole bounds here.
    virtual Rect textRectForBounds(const Rect& bounds) const { return bounds; }
    // Places the text again after something that textRectForBounds reads has changed.
    void placeText();

    void layout() override;

    struct Label;  // the hosting QLabel (platform only)

  private:
    void applyLook();

    Label* _label;  // owned by the hosting widget
    std::string _text;
    Font _font;
    Color _textColor;
    TextAlignment _alignment = TextAlignment::natural;
    bool _wraps = false;
    bool _selectable = true;
    std::optional<Color> _background;
    bool _drawsBackground = false;
};

}  // namespace gm::platform
