// SPDX-License-Identifier: MIT
#pragma once

// Sizes that the scrolling views share, so that every scrolling area looks and scrolls alike.

#include "platform/geometry/geometry.h"
#include "platform/views/event.h"

namespace gm::platform {

inline constexpr int kScrollerThickness = 10;
// A wheel notch scrolls this many points per line it reports.
inline constexpr double kWheelLineHeight = 16;

// How far a scroll event moves content, in points: a touchpad's own points, or a wheel's lines
// at the line height. Positive x moves content right, positive y moves it down.
inline Point scrollingDeltaInPoints(const Event& event) {
    if (event.hasPreciseScrollingDeltas) return {event.scrollingDeltaX, event.scrollingDeltaY};
    return {event.deltaX * kWheelLineHeight, event.deltaY * kWheelLineHeight};
}

}  // namespace gm::platform
