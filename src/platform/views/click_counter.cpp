// SPDX-License-Identifier: MIT
#include "platform/views/click_counter.h"

#include <cmath>

namespace gm::platform {

// Extends a series by comparing each press with the one before it, not with the first: with an
// interval of 0.5, presses at 0, 0.4 and 0.8 in one place count 1, 2, 3.
int ClickCounter::press(int button, double time, Point location) {
    const bool continues = _count > 0 && button == _button && time >= _time &&
                           time - _time <= _interval &&
                           std::abs(location.x - _location.x) <= _distance &&
                           std::abs(location.y - _location.y) <= _distance;
    _count = continues ? _count + 1 : 1;
    _button = button;
    _time = time;
    _location = location;
    return _count;
}

}  // namespace gm::platform
