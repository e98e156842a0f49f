// SPDX-License-Identifier: MIT
#pragma once

// Whether two images hold the same pixels, for tests that compare a face drawn twice: images
// are equal only when they share their pixels.

#include "platform/graphics/image.h"

namespace gm::testing {

inline bool samePixels(const platform::Image& a, const platform::Image& b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) return false;
    return true;
}

}  // namespace gm::testing
