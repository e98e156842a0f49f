// SPDX-License-Identifier: MIT
#include "preferences/text_trim.h"

#include <vector>

#include "platform/text/graphemes.h"

namespace gm::preferences {
namespace {

// The byte length of the UTF-8 sequence starting with `lead`.
std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    // A stray continuation byte or other invalid lead counts as one byte, so the length is never
    // zero.
    return 1;
}

// A slice that yields no cluster or several is not space; `substr` shortens a sequence cut off by
// the end of the text.
bool isSpaceAt(std::string_view text, std::size_t at, std::size_t length) {
    const auto one = platform::graphemeClusters(text.substr(at, length));
    return one.size() == 1 && one.front().whiteSpace;
}

}  // namespace

std::string trimmed(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t length = sequenceLength(static_cast<unsigned char>(text[start]));
        if (!isSpaceAt(text, start, length)) break;
        start += length;
    }
    std::size_t end = text.size();
    while (end > start) {
        std::size_t lead = end - 1;
        while (lead > start && (static_cast<unsigned char>(text[lead]) & 0xC0) == 0x80) --lead;
        if (!isSpaceAt(text, lead, end - lead)) break;
        end = lead;
    }
    return std::string(text.substr(start, end - start));
}

std::string removingAll(std::string text, std::string_view part) {
    // An empty part would match at `at` forever while erasing nothing.
    if (part.empty()) return text;
    // The search resumes at the cut, so a match formed across it stays: "ab" taken from "aabb"
    // leaves "ab".
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at)) {
        text.erase(at, part.size());
    }
    return text;
}

}  // namespace gm::preferences
