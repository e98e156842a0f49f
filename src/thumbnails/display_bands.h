// SPDX-License-Identifier: MIT
#pragma once

// Where a thumbnail document decodes and warms cards: a display band and a preload band around
// the visible rect, ahead of the scroll direction, sized by how fast the work queue runs.
// Pure functions; main thread in practice, any thread in tests.

#include "platform/geometry/geometry.h"

namespace gm::thumbnails {

using platform::Rect;

struct BandFactors {
    double display = 3.0;
    double preload = 5.0;
    friend bool operator==(const BandFactors&, const BandFactors&) = default;
};

struct DisplayBands {
    Rect display;
    Rect preload;
};

class DisplayBandPlanner {
  public:
    // Every band is a multiple of this many points, or of the visible height when taller.
    static constexpr double minimumUnit = 1000;

    // Slower works (mean seconds per work) shrink the bands; above half a second nothing
    // is preloaded.
    static BandFactors factorsFor(double averageWorkTime);
    // visible: the visible rect now; last: at the previous refresh; height: the document's.
    static DisplayBands bands(Rect visible, Rect last, double height, BandFactors factors);
};

}  // namespace gm::thumbnails
