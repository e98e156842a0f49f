// SPDX-License-Identifier: MIT
#include "platform/views/scroll_metrics.h"

#include <QApplication>

namespace gm::platform {

int wheelScrollLines() {
    return QApplication::wheelScrollLines();
}

Point scrollingDeltaInPoints(const Event& event) {
    if (event.hasPreciseScrollingDeltas) return {event.scrollingDeltaX, event.scrollingDeltaY};
    // At three lines per notch a deltaY of -1 gives -1 * 3 * 20 = -60 points; precise deltas are
    // points already and skip this.
    const double notch = wheelScrollLines() * kWheelLineHeight;
    return {event.deltaX * notch, event.deltaY * notch};
}

}  // namespace gm::platform
