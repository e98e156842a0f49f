// SPDX-License-Identifier: MIT
#pragma once

// The one place where window and screen frames cross between the program's convention (points,
// y-up from the main screen's bottom-left corner) and Qt's (y-down from the virtual desktop's
// origin). Pure functions: any thread.

#include "platform/geometry/geometry.h"

namespace gm::platform {

// `mainScreen` is the main screen's geometry in Qt's coordinates.
Rect screenRectFromQt(const Rect& qtRect, const Rect& mainScreen);
Rect screenRectToQt(const Rect& rect, const Rect& mainScreen);

}  // namespace gm::platform
