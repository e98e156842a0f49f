// SPDX-License-Identifier: MIT
#pragma once

// How the window body reads one moment of a scroll gesture: its axis and direction, which
// mouse binding applies, and whether the binding acts now (first-notch and repeat thresholds,
// momentum rules, the zoom steps of a picture and of the grid's columns). Pure functions; any
// thread.

#include <cstdint>
#include <optional>

#include "foundation/shared_enums.h"

namespace gm::app::scroll {

// Horizontal when the vertical delta is 0 or the horizontal one exceeds it by more than this.
inline constexpr double kHorizontalRatio = 1.4;
// A trackpad's first action needs more than this many points.
inline constexpr double kFirstThreshold = 10;
// A repeat needs more than this many points and more than kRepeatSeconds since the last action.
inline constexpr double kRepeatThreshold = 30;
inline constexpr double kRepeatSeconds = 0.5;

enum class Binding { scrollX, scrollY, shiftScrollX, shiftScrollY };

struct Reading {
    bool horizontal = false;
    Binding binding = Binding::scrollY;
    foundation::AnimateFlags direction = foundation::AnimateFlags::down;
    int sign = 1;
    double amount = 0;  // |delta| on the axis, times the wheel's scale
};

// dx, dy: the accumulated delta; phased: a trackpad; modified: shift, command, option or control.
Reading read(double dx, double dy, bool phased, bool modified);

struct Moment {
    bool first = false;     // no action yet in this gesture
    bool ended = false;     // the gesture's end
    bool phased = false;    // a trackpad gesture
    bool momentum = false;  // a momentum event
    double seconds = 0;     // since the gesture's start or its last action
};

// Whether a binding other than zoom acts; `switchesPicture` is the "Switch Picture" binding.
bool commandActs(const Reading& reading, const Moment& moment, bool switchesPicture);
// The zoom step of a picture (a ratio change, signed); none when it does nothing now.
std::optional<double> pictureZoomStep(const Reading& reading, const Moment& moment);
// The grid's new column count for a zoom; none when it does nothing now.
std::optional<std::int64_t> gridColumns(const Reading& reading, const Moment& moment,
                                        std::int64_t columns);

}  // namespace gm::app::scroll
