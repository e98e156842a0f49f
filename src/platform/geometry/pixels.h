// SPDX-License-Identifier: MIT
#pragma once

// Whole pixels for the window system, from points that may come from anywhere (a stored width,
// a frame from another screen): every conversion from a real number to an integer coordinate of
// a widget, a window or an image goes through these. Pure functions: any thread.

#include <cmath>

namespace gm::platform {

// The largest coordinate or extent handed to the window system: one below Qt's own limit of a
// widget's size, which Qt reads as no limit at all when it is given as a minimum. Edges held
// within it leave room for the integer sums and differences of Qt's rects.
inline constexpr double kPixelLimit = 16777214;
// The largest scroll position or range of a scroller, which counts pixels of a document that
// no widget holds whole: as far as an int goes, with room to spare.
inline constexpr double kScrollLimit = 2.0e9;

// `v` rounded to the nearest whole pixel, held within the limit; not a number gives 0.
inline int toPixel(double v, double limit = kPixelLimit) {
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::lround(std::fmax(-limit, std::fmin(v, limit))));
}

// `v` rounded up, held the same way.
inline int toPixelCeil(double v) {
    return toPixel(std::ceil(v));
}

// `v` rounded down, held the same way.
inline int toPixelFloor(double v) {
    return toPixel(std::floor(v));
}

}  // namespace gm::platform
