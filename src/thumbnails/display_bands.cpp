// SPDX-License-Identifier: MIT
#include "thumbnails/display_bands.h"

#include <algorithm>
#include <array>

namespace gm::thumbnails {

namespace {

struct FactorRow {
    double above;
    BandFactors factors;
};

// Tried in order with a strict "above"; the fastest row is the default.
constexpr std::array<FactorRow, 3> factorTable{{
    {0.5, {1.6, 0.0}},
    {0.1, {2.0, 2.5}},
    {0.05, {2.5, 4.0}},
}};

}  // namespace

BandFactors DisplayBandPlanner::factorsFor(double averageWorkTime) {
    for (const FactorRow& row : factorTable)
        if (averageWorkTime > row.above) return row.factors;
    return {};
}

DisplayBands DisplayBandPlanner::bands(Rect visible, Rect last, double height,
                                       BandFactors factors) {
    const double h = std::max(visible.height(), minimumUnit);
    const double d = factors.display, p = factors.preload;
    const double top = visible.minY();
    double displayTop = 0, preloadTop = 0;
    if (top >= last.minY()) {
        // Scrolling down: the bands reach a little above the view and end at the bottom.
        displayTop = std::min(top - 0.5 * h, height - d * h);
        preloadTop = std::min(top - h, height - p * h);
    } else {
        displayTop = std::max(top - (d - 1.5) * h, 0.0);
        preloadTop = std::max(top - (p - 1) * h, 0.0);
    }
    return {Rect(0, displayTop, visible.width(), d * h),
            Rect(0, preloadTop, visible.width(), p * h)};
}

}  // namespace gm::thumbnails
