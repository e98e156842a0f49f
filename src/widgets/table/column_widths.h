// SPDX-License-Identifier: MIT
#pragma once

// The width passes of a table: fixed columns keep their width, automatic columns take their
// widest cell, and the width left over (or missing) is shared out among the automatic columns
// in passes, a column that reaches its minimum or maximum leaving the passes. Pure functions of
// values: any thread.

#include <optional>
#include <vector>

namespace gm::widgets {

// A column's width limits, applied as a style applies them: capped by the maximum, then
// raised to the minimum (0 when absent), so the minimum wins over a smaller maximum.
struct WidthLimits {
    std::optional<double> min;
    std::optional<double> max;
    double clamp(double width) const;
};

// One column as the passes see it.
struct ColumnMeasure {
    std::optional<double> fixed;  // a fixed column's width
    double measured = 0;          // an automatic column's widest cell (insets included)
    WidthLimits limits;
};

// The resolved width of every column. Without `width` the automatic columns keep their
// clamped measured widths; with it they grow or shrink until the columns fill it, within
// 0.001 points, or until every automatic column is at a limit.
std::vector<double> resolveColumnWidths(const std::vector<ColumnMeasure>& columns,
                                        std::optional<double> width);

}  // namespace gm::widgets
