// SPDX-License-Identifier: MIT
#include "platform/views/pointer.h"

#include <QCursor>

#include "platform/windows/screen_coordinates.h"
#include "platform/windows/window_host.h"

namespace gm::platform {

Point mouseLocation() {
    const QPoint p = QCursor::pos();
    // A rect of no height converts like a point: its top is its bottom.
    return screenRectFromQt({double(p.x()), double(p.y()), 0, 0}, mainScreenQtGeometry()).origin;
}

}  // namespace gm::platform
