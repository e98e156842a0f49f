// SPDX-License-Identifier: MIT
#pragma once

// A layer that shows plain text (never markup) in a font and colour, laid out from the top of
// its bounds, on one line or wrapped at words. Text that does not wrap keeps its line breaks
// when its bounds hold two lines or more, and truncation then cuts each line by itself. Main
// thread only.

#include <string>

#include "platform/graphics/font.h"
#include "platform/layers/layer.h"

namespace gm::platform {

enum class TextAlignment { natural, left, right, center, justified };
enum class TextTruncation { none, start, middle, end };

class TextLayer : public Layer {
  public:
    const std::string& string() const { return _string; }
    void setString(std::string text);
    const Font& font() const { return _font; }
    void setFont(Font font);
    // Opaque white unless set.
    Color foregroundColor() const { return _foregroundColor; }
    void setForegroundColor(Color color);
    TextAlignment alignmentMode() const { return _alignment; }
    void setAlignmentMode(TextAlignment alignment);
    bool isWrapped() const { return _wrapped; }
    void setWrapped(bool wrapped);
    TextTruncation truncationMode() const { return _truncation; }
    void setTruncationMode(TextTruncation truncation);

    // The size of the text on its own lines, unwrapped: the widest line without the blanks at
    // its end (they are never drawn, and truncation does not count them), by the height of
    // the lines. (0, 0) without text.
    Size unwrappedSize() const;

    void paintOwnContent(PaintContext& context) const override;

  private:
    std::string _string;
    Font _font;
    Color _foregroundColor{1, 1, 1, 1};
    TextAlignment _alignment = TextAlignment::natural;
    bool _wrapped = false;
    TextTruncation _truncation = TextTruncation::none;
};

}  // namespace gm::platform
