// SPDX-License-Identifier: MIT
#pragma once

// Colours ranges of a text editor's text through the desktop's syntax-highlighting hook. The
// colours are a look, not an edit: the text, its undo history and the client's change hook are
// left alone. Text outside every range keeps the editor's own colour. Main thread only.

#include <cstddef>
#include <vector>

#include "platform/graphics/color.h"
#include "platform/views/text_editor_view.h"

namespace gm::platform {

// A range in the text's UTF-16 units (those of graphemeClusters).
struct ColourRange {
    std::size_t start = 0;
    std::size_t length = 0;
    Color color;
    friend bool operator==(const ColourRange&, const ColourRange&) = default;
};

// Replaces the editor's colours by these ranges; later ranges win where ranges overlap.
void setTextColours(TextEditorView& view, std::vector<ColourRange> ranges);
// The foreground colour the editor shows at a UTF-16 position; none where it shows its own.
std::optional<Color> textColourAt(const TextEditorView& view, std::size_t position);

}  // namespace gm::platform
