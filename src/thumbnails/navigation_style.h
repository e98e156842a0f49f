// SPDX-License-Identifier: MIT
#pragma once

// The side bar's three list styles and the small rules of its geometry: the style table, the
// resize strip on its right edge, the width a drag of that strip proposes, and how far Back
// goes up. Pure functions; any thread.

#include <cstdint>
#include <optional>
#include <string>

#include "icons/icon_id.h"
#include "platform/geometry/geometry.h"
#include "thumbnails/thumbnail_layout.h"

namespace gm::thumbnails {

struct NavigationStyle {
    std::int64_t cardColumn;
    LayoutMode layoutMode;
    double cardSpace;
    icons::IconId icon;  // of the style button
};

namespace navigation {

inline constexpr std::int64_t kStyleCount = 3;
inline constexpr double kResizeStripWidth = 10;
// The bar keeps at least this much of the window's content width free.
inline constexpr double kWindowMargin = 20;

// A stored style outside the three, negative ones included, becomes the nearest of them.
std::int64_t clampStyle(std::int64_t flag);
const NavigationStyle& style(std::int64_t flag);
// 0, 1, 2, then 0 again.
std::int64_t nextStyle(std::int64_t flag);

// The rightmost strip of the bar's bounds, over its whole height; its left and bottom edges
// belong to it, its right and top edges do not.
platform::Rect resizeStrip(platform::Size bounds);
// The width a drag to x proposes: 0 left of half the minimum width (the bar closes), else x
// held between the minimum and the window's content width less the margin (the minimum wins
// in a narrow window).
double proposedWidth(double x, double minWidth, double contentWidth);

// The folder above `url` while a climb from `url` may reach it (sources::mayClimbTo: not above
// the home folder for a folder in it, nor above the top of another file system); none otherwise.
std::optional<std::string> parentURL(const std::optional<std::string>& url);

}  // namespace navigation

}  // namespace gm::thumbnails
