// SPDX-License-Identifier: MIT
#pragma once

// The movement of a mouse drag between two events, as the views of this module use it: x to the
// right, y downward on screen, in points. Taken from the event when it carries one, else from
// the previous event's location in the window. Main thread only.

#include "platform/views/event.h"

namespace gm::solo {

class DragDelta {
  public:
    // Starts a drag at the mouse-down's location.
    void begin(const platform::Event& event) { _last = event.locationInWindow; }
    // The movement since the previous event of the drag.
    platform::Point next(const platform::Event& event) {
        platform::Point delta{event.deltaX, event.deltaY};
        if (delta.x == 0 && delta.y == 0) {
            // Window locations grow upward; the delta grows downward.
            delta = {event.locationInWindow.x - _last.x, _last.y - event.locationInWindow.y};
        }
        _last = event.locationInWindow;
        return delta;
    }

  private:
    platform::Point _last;
};

}  // namespace gm::solo
