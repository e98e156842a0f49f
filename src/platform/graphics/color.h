// SPDX-License-Identifier: MIT
#pragma once

// An RGBA colour with components from 0 to 1 (not premultiplied). Value type: any thread.

#include <cstdint>

namespace gm::platform {

struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    static Color gray(double white, double a = 1) { return {white, white, white, a}; }
    static Color clear() { return {0, 0, 0, 0}; }
    Color withAlpha(double a) const { return {red, green, blue, a}; }
    // The colour as 0xAARRGGBB, each component rounded to 8 bits.
    std::uint32_t argb32() const;
    friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace gm::platform
