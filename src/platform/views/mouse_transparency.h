// SPDX-License-Identifier: MIT
#pragma once

// Views that let the mouse through: presses, moves and wheels over such a view reach the views
// below it, as if it were not there. For overlays that only show things. Main thread only.

#include <vector>

#include "platform/views/view.h"

namespace gm::platform {

void setIgnoresMouseEvents(View& view, bool ignores);
bool ignoresMouseEvents(const View& view);

// Holes in a view (its own coordinates) that let the mouse through to the views below, as if
// the view were not there; the rest of the view takes the mouse as before. Nothing of the view
// or its subviews is drawn in a hole either: for parts that it leaves clear. No holes (an empty
// list) closes them all. A y-up view whose height changes sets its holes again.
void setMouseHoles(View& view, const std::vector<Rect>& holes);

}  // namespace gm::platform
