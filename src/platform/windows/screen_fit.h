// SPDX-License-Identifier: MIT
#pragma once

// Fitting a window frame that came from elsewhere (a frame stored while another set of screens
// was attached) onto the screens there are now. Pure functions over y-up screen points: any
// thread.

#include <vector>

#include "platform/geometry/geometry.h"

namespace gm::platform {

// One screen: its whole frame and the part of it that panels and docks leave.
struct ScreenArea {
    Rect frame;
    Rect visible;
};

// `frame` on the screen that holds the largest part of it (the first of `screens`, the main
// one, when none holds any): no larger than that screen's visible frame, and moved the least
// that puts it wholly inside. Unchanged without screens.
Rect fitOntoScreens(const Rect& frame, const std::vector<ScreenArea>& screens);

}  // namespace gm::platform
