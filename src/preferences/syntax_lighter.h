// SPDX-License-Identifier: MIT
#pragma once

// Colours a bash script: comments, numbers at word starts, $ variables and quoted strings, in
// one left-to-right pass over the user-perceived characters with a single word-start flag.
// Only colours change, never the text, and every pass starts from plain text. Main thread only
// for `highlight`; `scan` is pure and may run anywhere.

#include <cstddef>
#include <vector>

#include "platform/graphics/color.h"
#include "platform/text/graphemes.h"
#include "platform/views/text_editor_view.h"

namespace gm::preferences {

class SyntaxLighter {
  public:
    enum class Style { literal, variable, comment };

    // A coloured run, in user-perceived characters.
    struct Token {
        std::size_t start = 0;
        std::size_t length = 0;
        Style style = Style::literal;
        friend bool operator==(const Token&, const Token&) = default;
    };

    static platform::Color color(Style style);
    // The runs in the order they are applied: a later run wins where runs overlap.
    static std::vector<Token> scan(const std::vector<platform::Grapheme>& text);
    // Recolours the whole text of the editor.
    static void highlight(platform::TextEditorView& view);
};

}  // namespace gm::preferences
