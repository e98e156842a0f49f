// SPDX-License-Identifier: MIT
#include "solo/overview_mark.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace gm::solo {

Rect overviewMark(const Rect& r, Size s, Size overview) {
    if (s.width == 0 || s.height == 0 || r.width() == 0 || r.height() == 0) return {};
    const double w = overview.width;
    const double h = overview.height;
    // A picture at (-200, -100) of 800 by 400 in a view of 400 by 200, on an overview of 200 by
    // 100, gives the mark (50, 25) of 100 by 50.
    return {std::round(-r.x() / r.width() * w), std::round(-r.y() / r.height() * h),
            std::round(s.width / r.width() * w), std::round(s.height / r.height() * h)};
}

std::string zoomPercentText(double ratio) {
    char text[64];
    // The text is cut at 63 characters and still terminated, however large the ratio.
    std::snprintf(text, sizeof text, "%.0f %%", ratio * 100);
    return text;
}

Size markCornerSize(const Rect& mark) {
    // A corner may take at most half a side: a mark of 8 by 40 gets 4 by 6.
    return {std::min(6.0, mark.width() / 2), std::min(6.0, mark.height() / 2)};
}

double overviewCornerRadius(Size overview) {
    return overview.width < 20 || overview.height < 20 ? 0 : 6;
}

}  // namespace gm::solo
