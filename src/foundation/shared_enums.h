// SPDX-License-Identifier: MIT
#pragma once

// Enumerations that the settings store keeps and that several subsystems share: a scanner's sort
// order, what a window shows, and the direction of a window or prompt motion. Any thread.

#include <cstdint>
#include <optional>

namespace gm::foundation {

// How a scanner sorts its pictures; stored as its integer value.
enum class ScannerSortKey : std::int64_t {
    name = 0,
    addDate = 1,
    creationDate = 2,
    photoDate = 3,
    size = 4,
    byte = 5,
};

// What a window shows; stored as its integer value.
enum class DisplayMode : std::int64_t { solo = 0, adaptive = 1, masonry = 2 };

// The direction of a window swap, of a prompt's motion and of a window bounce. Never stored.
enum class AnimateFlags { none, pop, left, right, up, down };

constexpr std::int64_t toInt(ScannerSortKey key) {
    return static_cast<std::int64_t>(key);
}
constexpr std::int64_t toInt(DisplayMode mode) {
    return static_cast<std::int64_t>(mode);
}

// 0 to 5 give the cases in order; any other integer gives nothing.
constexpr std::optional<ScannerSortKey> scannerSortKeyFromInt(std::int64_t value) {
    if (value < 0 || value > 5) return std::nullopt;
    return static_cast<ScannerSortKey>(value);
}

// 0 to 2 give the cases in order; any other integer gives nothing.
constexpr std::optional<DisplayMode> displayModeFromInt(std::int64_t value) {
    if (value < 0 || value > 2) return std::nullopt;
    return static_cast<DisplayMode>(value);
}

// `left` and `right` move along the horizontal axis, `up` and `down` along the vertical one.
constexpr bool movesHorizontally(AnimateFlags flag) {
    return flag == AnimateFlags::left || flag == AnimateFlags::right;
}
constexpr bool movesVertically(AnimateFlags flag) {
    return flag == AnimateFlags::up || flag == AnimateFlags::down;
}

}  // namespace gm::foundation
