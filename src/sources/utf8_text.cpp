// SPDX-License-Identifier: MIT
#include "sources/utf8_text.h"

namespace gm::sources {
namespace {

// Continuation bytes have the form 10xxxxxx; both functions below skip them, so each character of
// well-formed text counts once, at its lead byte.
bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

}  // namespace

std::size_t utf8Length(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) {
        if (!isContinuation(static_cast<unsigned char>(c))) ++count;
    }
    return count;
}

std::string utf8Prefix(std::string_view text, std::size_t count) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isContinuation(static_cast<unsigned char>(text[i]))) continue;
        // Checked at the next lead byte, so the last kept character keeps its continuation bytes:
        // 2 of "aéb" (4 bytes) cuts at i = 3.
        if (seen == count) return std::string(text.substr(0, i));
        ++seen;
    }
    return std::string(text);
}

}  // namespace gm::sources
