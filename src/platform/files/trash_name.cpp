// SPDX-License-Identifier: MIT
#include "platform/files/trash_name.h"

namespace gm::platform {
namespace {

// An extension longer than this is taken for part of the name: it is cut like the rest.
constexpr std::size_t kLongestKeptExtension = 16;
// A UTF-8 character has at most three bytes after its first.
constexpr std::size_t kMostContinuationBytes = 3;

bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Where the extension starts (at its dot), or the name's end when it has none worth keeping.
std::size_t extensionStart(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return name.size();
    if (name.size() - dot > kLongestKeptExtension) return name.size();
    return dot;
}

// The first `length` bytes of `stem`, one to three bytes fewer when the cut would split a
// UTF-8 character. Bytes that are not UTF-8 are cut where they stand.
std::string_view cutStem(std::string_view stem, std::size_t length) {
    if (length >= stem.size()) return stem;
    std::size_t cut = length;
    for (std::size_t back = 0; back < kMostContinuationBytes && cut > 0; ++back) {
        if (!isContinuationByte(stem[cut])) break;
        --cut;
    }
    return stem.substr(0, isContinuationByte(stem[cut]) ? length : cut);
}

}  // namespace

std::string trashEntryName(std::string_view name, unsigned attempt, std::size_t nameMax) {
    if (name.empty() || attempt == 0 || nameMax <= kTrashInfoSuffix.size()) return {};
    const std::size_t room = nameMax - kTrashInfoSuffix.size();
    if (attempt == 1 && name.size() <= room) return std::string(name);
    const std::size_t split = extensionStart(name);
    std::string tail;
    if (attempt != 1) tail.append(".").append(std::to_string(attempt));
    tail += name.substr(split);
    if (tail.size() >= room) return {};
    return std::string(cutStem(name.substr(0, split), room - tail.size())) + tail;
}

}  // namespace gm::platform
