// SPDX-License-Identifier: MIT
#pragma once

// Helpers for widget tests: drive the manual clock frame by frame, read rendered pixels, and
// keep PNGs for review by eye when GM_WIDGETS_REVIEW_DIR names a folder.

#include <cstdint>
#include <string>

#include "platform/dispatch/timers.h"
#include "platform/graphics/color.h"
#include "platform/graphics/image.h"
#include "platform/views/event.h"

namespace gm::widgets::testing {

// Moves the clock forward by `seconds` in display frames (1/60 s), running frame callbacks.
void runFor(platform::ManualClock& clock, double seconds);

// The colour of a pixel (y counted from the top row), not premultiplied.
platform::Color pixelColor(const platform::Image& image, int x, int y);
// Whether the colours match within `tolerance` on each 0-1 channel.
bool sameColor(const platform::Color& a, const platform::Color& b, double tolerance = 0.02);
// The colour `top` gives when drawn over opaque `bottom`.
platform::Color over(const platform::Color& top, const platform::Color& bottom);

// Writes `<GM_WIDGETS_REVIEW_DIR>/<name>.png` when that variable is set.
void keepForReview(const platform::Image& image, const std::string& name);

// A left-button event at a point of the window's content.
platform::Event mouseEvent(platform::EventType type, platform::Point location, int clickCount = 1);

}  // namespace gm::widgets::testing
