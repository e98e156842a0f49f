// SPDX-License-Identifier: MIT
#pragma once

// The pacing curves of timed layer animations: cubic Bezier curves from (0, 0) to (1, 1).
// Value type: any thread.

namespace gm::platform {

enum class TimingFunction {
    linear,
    easeIn,
    easeOut,
    easeInEaseOut,
    defaultTiming,  // the transaction's default: a gentle ease in and out
};

// The paced fraction for the elapsed fraction `t` (clamped to 0..1).
double applyTimingFunction(TimingFunction function, double t);

}  // namespace gm::platform
