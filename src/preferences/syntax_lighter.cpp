// SPDX-License-Identifier: MIT
#include "preferences/syntax_lighter.h"

#include <optional>

#include "foundation/colors.h"
#include "platform/graphics/system_colors.h"
#include "platform/views/text_colouring.h"

namespace gm::preferences {
namespace {

using platform::Grapheme;
using Token = SyntaxLighter::Token;
using Style = SyntaxLighter::Style;

// One pass over a script: the position, the characters and the runs found so far.
class Scan {
  public:
    explicit Scan(const std::vector<Grapheme>& text) : _text(text) {}

    std::vector<Token> run();

  private:
    char32_t at(std::size_t i) const { return _text[i].first; }
    bool inside(std::size_t i) const { return i < _text.size(); }
    void apply(std::size_t start, std::size_t length, Style style);
    // The matchers comment, number, variable and string take i at the first character of a
    // possible run. On a match they leave i on the run's last character, since the loop in run
    // adds one; on failure they leave i alone and add no token.
    bool comment(std::size_t& i);
    bool number(std::size_t& i);
    std::optional<std::size_t> variableLength(std::size_t i) const;
    bool variable(std::size_t& i);
    bool string(std::size_t& i);
    void variablesIn(std::size_t start, std::size_t count);
    static bool startsWord(const Grapheme& g);

    // Held by reference, so the text must outlive the scan.
    const std::vector<Grapheme>& _text;
    std::vector<Token> _tokens;
};

// The flag keeps digits inside words plain: in "a1 -5" the 1 follows a letter and is passed over,
// while the space sets the flag again and "-5" is coloured. Quoted strings are consumed whole, so
// a # inside one starts no comment.
std::vector<Token> Scan::run() {
    bool wordStart = true;
    for (std::size_t i = 0; i < _text.size(); ++i) {
        const char32_t c = at(i);
        if (c == U'#') {
            comment(i);
            wordStart = true;
        } else if (wordStart && (c == U'-' || _text[i].number)) {
            number(i);
            wordStart = false;
        } else if (c == U'$') {
            variable(i);
            wordStart = true;
        } else if (c == U'"' || c == U'\'') {
            string(i);
            wordStart = false;
        } else {
            wordStart = startsWord(_text[i]);
        }
    }
    // Moves the member out, so a Scan is good for one run.
    return std::move(_tokens);
}

// A dot starts no word, so the 5 in "a.5" stays plain.
bool Scan::startsWord(const Grapheme& g) {
    if (g.first == U'.') return false;
    return g.symbol || g.newline || g.punctuation || g.whiteSpace;
}

// Dropping empty runs and clipping long ones guarantees that each token has a last character
// inside the text, which highlight relies on when it indexes start + length - 1.
void Scan::apply(std::size_t start, std::size_t length, Style style) {
    if (length == 0 || start >= _text.size()) return;
    length = std::min(length, _text.size() - start);
    _tokens.push_back({start, length, style});
}

bool Scan::comment(std::size_t& i) {
    std::size_t end = i;
    while (inside(end) && !_text[end].newline) ++end;
    const std::size_t length = end - i;
    // Added before the variables so that their colour wins over it. "#a $b" gives a comment run
    // {0, 5}, then a variable run {3, 2}.
    apply(i, length, Style::comment);
    variablesIn(i + 1, length - 1);
    i = end - 1;
    return true;
}

// dotEnd is the length just after the latest dot, and a digit must follow it: "3.14" has dotEnd 2
// and length 4 and is coloured, "3." has 2 and 2 and is not. A letter or underscore directly
// after, as in "12ab", rejects the whole number.
bool Scan::number(std::size_t& i) {
    std::size_t length = at(i) == U'-' ? 1 : 0;
    bool digit = false;
    std::size_t dotEnd = 0;
    for (; inside(i + length);) {
        const Grapheme& ch = _text[i + length];
        if (ch.first > 0x7F) break;
        if (ch.first == U'.') {
            if (length == 0) return false;
            dotEnd = ++length;
        } else if (ch.first >= U'0' && ch.first <= U'9') {
            ++length;
            digit = true;
        } else if (ch.letter || ch.first == U'_') {
            return false;
        } else {
            break;
        }
    }
    if (!digit || dotEnd >= length) return false;
    apply(i, length, Style::literal);
    i += length - 1;
    return true;
}

// The length includes the $ at i, so "$ab_1-" gives 5, and a $ with no name after it gives none.
std::optional<std::size_t> Scan::variableLength(std::size_t i) const {
    std::size_t length = 1;
    while (inside(i + length) &&
           (_text[i + length].letter || _text[i + length].number || at(i + length) == U'_')) {
        ++length;
    }
    if (length <= 1) return std::nullopt;
    return length;
}

bool Scan::variable(std::size_t& i) {
    const auto length = variableLength(i);
    if (!length) return false;
    apply(i, *length, Style::variable);
    i += *length - 1;
    return true;
}

bool Scan::string(std::size_t& i) {
    const char32_t quote = at(i);
    std::size_t length = 1;
    while (inside(i + length)) {
        const char32_t ch = at(i + length);
        if (ch == quote) {
            ++length;
            apply(i, length, Style::literal);
            variablesIn(i + 1, length - 2);
            i += length - 1;
            return true;
        }
        // A backslash takes the next character with it, so an escaped quote does not end the
        // string. A quote that is never closed gets no colour, and the scan goes on with the
        // character after it.
        length += ch == U'\\' ? 2 : 1;
    }
    return false;
}

// The count limits only where a variable may start. Its end needs no limit, because the closing
// quote or newline after the range is no name character and stops variableLength.
void Scan::variablesIn(std::size_t start, std::size_t count) {
    for (std::size_t j = 0; j < count && inside(start + j);) {
        const auto length = at(start + j) == U'$' ? variableLength(start + j) : std::nullopt;
        if (length) apply(start + j, *length, Style::variable);
        j += length.value_or(1);
    }
}

}  // namespace

platform::Color SyntaxLighter::color(Style style) {
    static const platform::Color literal = foundation::fromRGB255(217, 201, 124, 1);
    static const platform::Color variable = foundation::fromRGB255(172, 242, 228, 1);
    switch (style) {
        case Style::literal:
            return literal;
        case Style::variable:
            return variable;
        case Style::comment:
            break;
    }
    // The comment colour follows the desktop's appearance, so it is read on every pass.
    return platform::secondaryLabelColor();
}

std::vector<Token> SyntaxLighter::scan(const std::vector<Grapheme>& text) {
    return Scan(text).run();
}

// Tokens count characters, while the view's ranges use the offsets stored in each character. The
// last one's own length is added so it is covered whole: offsets 4 to 9 with a last length of 2
// give a range of 7.
void SyntaxLighter::highlight(platform::TextEditorView& view) {
    const auto text = platform::graphemeClusters(view.string());
    std::vector<platform::ColourRange> ranges;
    for (const Token& token : scan(text)) {
        const Grapheme& first = text[token.start];
        const Grapheme& last = text[token.start + token.length - 1];
        ranges.push_back(
            {first.offset, last.offset + last.length - first.offset, color(token.style)});
    }
    // The ranges keep the scan's order; sorting them could put a comment's or string's colour over
    // its variables.
    platform::setTextColours(view, std::move(ranges));
}

}  // namespace gm::preferences
