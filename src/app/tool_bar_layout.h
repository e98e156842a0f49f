// SPDX-License-Identifier: MIT
#pragma once

// The arithmetic of the title-bar toolbar's row: how wide the title may be, which items fit
// and where each goes, all in points. Value type, any thread.

#include <optional>
#include <vector>

namespace gm::app {

struct ToolBarLayout {
    double left = 0;       // the title's x (the left inset)
    double available = 0;  // the width between the insets
    double title = 0;      // the title's width; 10 or less hides it
    double more = 0;       // the room of the More item; 0 when the row fits
    // The x of each item's face, in the order given; none for an item that does not show.
    std::vector<std::optional<double>> itemX;
    std::optional<double> moreX;

    bool showsTitle() const { return title > 10; }
};

// Lays out a row of faces of the given widths, each with 14 points before it, right-aligned
// before a 10-point right inset, after a title of natural width `titleWidth`. A bar as wide as
// its superview starts at 80 to clear the window buttons, else at 10.
ToolBarLayout layoutToolBar(double barWidth, bool spansSuperview, double titleWidth,
                            const std::vector<double>& itemWidths);

}  // namespace gm::app
