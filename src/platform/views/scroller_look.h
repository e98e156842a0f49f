// SPDX-License-Identifier: MIT
#pragma once

// The look of the scrolling views' scrollers: a slim knob with round ends on a clear track and
// no arrow buttons, in the palette's text colour, so that they sit well among the kit's rounded
// controls. Main thread only; internal to the platform's views.

class QScrollBar;

namespace gm::platform {

void applyScrollerLook(QScrollBar* bar);

}  // namespace gm::platform
