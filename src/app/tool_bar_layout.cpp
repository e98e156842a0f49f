// SPDX-License-Identifier: MIT
#include "app/tool_bar_layout.h"

#include <algorithm>

namespace gm::app {

namespace {

// Divides the bar's width between the title, the row of items and a More item. Items get their
// full width first and the title gives way, down to 60. If that still overflows, layoutToolBar
// reserves the More room, keeps the leading items that fit and passes their summed width to
// placeItems, which repeats the same gap-plus-width sums to turn it into positions.
constexpr double kGap = 14;
constexpr double kRightInset = 10;
constexpr double kTitleMinWidth = 60;
constexpr double kMoreRoom = kGap + 14;

// The room of the longest prefix of the row that fits in `room`.
double fittingPrefix(const std::vector<double>& widths, double room) {
    double used = 0;
    for (double width : widths) {
        if (used + kGap + width > room) break;
        used += kGap + width;
    }
    return used;
}

void placeItems(ToolBarLayout& layout, const std::vector<double>& widths, double itemsRoom) {
    const double right = layout.left + layout.available;
    double remaining = itemsRoom;
    for (double width : widths) {
        if (remaining > 0 && remaining - (kGap + width) >= 0) {
            // With right at 390, no More item and two widths of 30, itemsRoom is 88: the faces
            // start at 316 and 360, and the last ends at 390.
            layout.itemX.emplace_back(right - layout.more - remaining + kGap);
            remaining -= kGap + width;
        } else {
            // Zeroing the rest hides later items too, so a narrow one cannot take the place of a
            // wider one before it.
            remaining = 0;
            layout.itemX.emplace_back(std::nullopt);
        }
    }
    if (layout.more > 0) layout.moreX = right - layout.more + kGap;
}

}  // namespace

ToolBarLayout layoutToolBar(double barWidth, bool spansSuperview, double titleWidth,
                            const std::vector<double>& itemWidths) {
    ToolBarLayout layout;
    layout.left = spansSuperview ? 80 : 10;
    layout.available = barWidth - layout.left - kRightInset;
    const double a = layout.available;
    double w = 0;
    for (double width : itemWidths) w += kGap + width;
    double t = titleWidth;
    double m = 0;
    if (t + w > a) {
        t = std::max(kTitleMinWidth, a - w);
        if (t + w > a) {
            m = kMoreRoom;
            t = std::min(t, a - m);
            const double room = std::max(0.0, a - m - t);
            // For 200 available, a title of 100 and five items of 30, the title drops to 60, room
            // is 112 and two items fit, taking 88.
            w = room > 0 ? fittingPrefix(itemWidths, room) : room;
            if (t + w + m > a) t = std::max(0.0, a - w - m);
        }
    }
    layout.title = t;
    layout.more = m;
    placeItems(layout, itemWidths, w);
    return layout;
}

}  // namespace gm::app
