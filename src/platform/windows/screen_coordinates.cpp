// SPDX-License-Identifier: MIT
#include "platform/windows/screen_coordinates.h"

namespace gm::platform {

// The flip turns the rect's lower edge into its origin: on a main screen at 0, 0 and 1080 high, y
// 100 with height 200 becomes 780.
Rect screenRectFromQt(const Rect& qtRect, const Rect& mainScreen) {
    const Rect r = qtRect.standardized();
    const double bottom = mainScreen.y() + mainScreen.height();
    return {r.x() - mainScreen.x(), bottom - (r.y() + r.height()), r.width(), r.height()};
}

// The same flip undoes itself: y 780 with height 200 gives 100 again.
Rect screenRectToQt(const Rect& rect, const Rect& mainScreen) {
    const Rect r = rect.standardized();
    const double bottom = mainScreen.y() + mainScreen.height();
    return {r.x() + mainScreen.x(), bottom - (r.y() + r.height()), r.width(), r.height()};
}

}  // namespace gm::platform
