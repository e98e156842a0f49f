// SPDX-License-Identifier: MIT
#include "widgets/table/column_widths.h"

#include <cmath>
#include <cstddef>
#include <limits>

namespace gm::widgets {
namespace {

constexpr double kTolerance = 0.001;

// Shares `rest` out among the automatic columns. A column that a share would push past a
// limit takes the limit instead and leaves; the pass starts again with the new share, and the
// columns before it in the pass take the new share too on the next round.
void distribute(const std::vector<ColumnMeasure>& columns, std::vector<std::size_t> automatic,
                double rest, std::vector<double>& widths) {
    if (!std::isfinite(rest)) return;
    double share = rest / static_cast<double>(automatic.size());
    while (std::abs(rest) > kTolerance && !automatic.empty()) {
        for (std::size_t k = 0; k < automatic.size(); ++k) {
            double& width = widths[automatic[k]];
            const double wanted = width + share;
            const double clamped = columns[automatic[k]].limits.clamp(wanted);
            if (clamped != wanted) {
                rest += width - clamped;
                width = clamped;
                automatic.erase(automatic.begin() + static_cast<std::ptrdiff_t>(k));
                if (!automatic.empty()) share = rest / static_cast<double>(automatic.size());
                break;
            }
            rest -= share;
            width = wanted;
        }
    }
}

}  // namespace

double WidthLimits::clamp(double width) const {
    const double capped = std::min(width, max.value_or(std::numeric_limits<double>::infinity()));
    return std::max(capped, min.value_or(0));
}

std::vector<double> resolveColumnWidths(const std::vector<ColumnMeasure>& columns,
                                        std::optional<double> width) {
    std::vector<double> widths;
    std::vector<std::size_t> automatic;
    double total = 0;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const ColumnMeasure& column = columns[i];
        widths.push_back(column.limits.clamp(column.fixed.value_or(column.measured)));
        if (!column.fixed) automatic.push_back(i);
        total += widths.back();
    }
    if (width && !automatic.empty()) distribute(columns, automatic, *width - total, widths);
    return widths;
}

}  // namespace gm::widgets
