// SPDX-License-Identifier: MIT
#pragma once

// Views that let the mouse through: presses, moves and wheels over such a view reach the views
// below it, as if it were not there. For overlays that only show things. Main thread only.

#include "platform/views/view.h"

namespace gm::platform {

void setIgnoresMouseEvents(View& view, bool ignores);
bool ignoresMouseEvents(const View& view);

}  // namespace gm::platform
