// SPDX-License-Identifier: MIT
#pragma once

// Sizes that the scrolling views share, so that every scrolling area looks and scrolls alike.

namespace gm::platform {

inline constexpr int kScrollerThickness = 10;
// A wheel notch scrolls this many points per line it reports.
inline constexpr double kWheelLineHeight = 16;

}  // namespace gm::platform
