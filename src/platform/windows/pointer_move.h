// SPDX-License-Identifier: MIT
#pragma once

// Where a window that the program moves with the pointer goes. Any thread.

#include "platform/geometry/geometry.h"

namespace gm::platform {

// The origin of a window dragged with the pointer: `anchor` is the place pressed in fractions of
// the window's size, `mouse` the pointer on the screen (points, y-up). The window is pinned below
// the visible top unless dragged half its height past the screen's top.
Point dragOrigin(Size windowSize, Point anchor, Point mouse, const Rect& visible,
                 const Rect& screenFrame);

}  // namespace gm::platform
