// SPDX-License-Identifier: MIT
#pragma once

// A text split into user-perceived characters (extended grapheme clusters), each with where it
// lies in the text's UTF-16 units (the units of the desktop's text documents) and the Unicode
// classes of its first scalar. Any thread.

#include <cstddef>
#include <string_view>
#include <vector>

namespace gm::platform {

struct Grapheme {
    char32_t first = 0;        // the first Unicode scalar
    std::size_t offset = 0;    // UTF-16 units from the start of the text
    std::size_t length = 0;    // UTF-16 units
    bool newline = false;      // LF, VT, FF, CR, CR LF, NEL, LS, PS
    bool whiteSpace = false;   // the White_Space property (newlines included)
    bool punctuation = false;  // general category P
    bool symbol = false;       // general category S
    bool letter = false;       // the Alphabetic property
    bool number = false;       // has a numeric value
};

// Ill-formed UTF-8 is read with replacement characters.
std::vector<Grapheme> graphemeClusters(std::string_view utf8);

}  // namespace gm::platform
