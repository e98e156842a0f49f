// SPDX-License-Identifier: MIT
#pragma once

// A view that shows a plain text (never markup), selectable by mouse and never editable, in a
// font, colour and alignment, on one line or wrapped at words, with an optional background; a
// line too long for the field ends in an ellipsis.
// Subclasses decide where inside the bounds the text goes. The text is always drawn by a text
// layer, and measured with the same font metrics; the hosted widget that selects it is made
// only when the pointer first comes over a selectable field (a table shows thousands of fields
// and the pointer visits few), and it draws only the selection. Main thread only.

#include <optional>
#include <string>

#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/layers/text_layer.h"
#include "platform/views/view.h"

namespace gm::platform {

class TextField : public View {
  public:
    explicit TextField(const Rect& frame = {}, Hosting hosting = Hosting::own);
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

    struct Label;  // the hosted selection widget (platform only)
    // Whether the selection widget has been made.
    bool hasSelectableLabel() const { return _label != nullptr; }
    bool hasSelectedText() const;
    std::string selectedText() const;

  protected:
    void pointerArriving() override;

  private:
    void applyLook();
    void makeLabel();
    // Hands the selection what is shown now (it forgets what was selected).
    void refreshLabel();
    void forgetMeasures();

    std::shared_ptr<TextLayer> _textLayer;  // draws the text, also while it is selected
    Label* _label = nullptr;                // owned by the hosting widget; made on demand
    Rect _textRect;                         // where the text layer lies
    std::string _text;
    Font _font;
    Color _textColor;
    TextAlignment _alignment = TextAlignment::natural;
    bool _wraps = false;
    bool _selectable = true;
    std::optional<Color> _background;
    bool _drawsBackground = false;
    // The text's size on one unbounded line: wrapping at any width it fits in changes nothing,
    // and a field that does not wrap has no other size. Laying a table out asks for it thousands
    // of times.
    mutable std::optional<Size> _unbounded;
    // The last sizes measured, by the width they were measured at: laying a field out asks for
    // the same few many times, and shaping text is dear. Cleared when text, font or wrapping
    // change.
    struct Measured {
        double maxWidth = -1;
        Size size{};
    };
    mutable Measured _measured[2];
    mutable int _nextMeasured = 0;
};

}  // namespace gm::platform
