// SPDX-License-Identifier: MIT
#pragma once

// Counts successive presses of one mouse button into single, double, triple... clicks: a press
// continues the series when it comes within the double-click interval of the previous press of
// the same button and near it. Main thread only.

#include "platform/geometry/geometry.h"

namespace gm::platform {

class ClickCounter {
  public:
    // `interval` in seconds; `distance` in points, on either axis.
    ClickCounter(double interval, double distance) : _interval(interval), _distance(distance) {}

    // A press of `button` at `time` (seconds) and `location` (screen points); returns its count.
    int press(int button, double time, Point location);
    void reset() { _count = 0; }

  private:
    double _interval;
    double _distance;
    int _count = 0;
    int _button = -1;
    double _time = 0;
    Point _location;
};

}  // namespace gm::platform
