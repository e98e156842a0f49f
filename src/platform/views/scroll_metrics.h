// SPDX-License-Identifier: MIT
#pragma once

// Sizes that the scrolling views share, so that every scrolling area looks and scrolls alike.

#include "platform/geometry/geometry.h"
#include "platform/views/event.h"

namespace gm::platform {

inline constexpr int kScrollerThickness = 10;
// One line of a wheel's scroll, in points: the step Qt's own scroll areas take for a line.
inline constexpr double kWheelLineHeight = 20;

// The lines one wheel notch scrolls: the desktop's setting (three where it says nothing).
int wheelScrollLines();

// How far a scroll event moves content, in points: a touchpad's own points, pixel for pixel, or
// a wheel's notches times the desktop's lines per notch at the line height. Positive x moves
// content right, positive y moves it down.
Point scrollingDeltaInPoints(const Event& event);

}  // namespace gm::platform
