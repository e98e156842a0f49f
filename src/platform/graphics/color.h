// SPDX-License-Identifier: MIT
#pragma once

// An RGBA colour with components from 0 to 1 (not premultiplied). Value type: any thread.

#include <cstdint>

namespace gm::platform {

// Which factory made a colour. Both draw the same here (sRGB); the tag keeps the difference
// between calibrated and device colours that callers may ask about.
enum class ColorSpace { device, calibrated };

struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;
    ColorSpace space = ColorSpace::device;

    static Color gray(double white, double a = 1) { return {white, white, white, a}; }
    static Color clear() { return {0, 0, 0, 0}; }
    static Color calibrated(double r, double g, double b, double a) {
        return {r, g, b, a, ColorSpace::calibrated};
    }
    Color withAlpha(double a) const { return {red, green, blue, a, space}; }
    // The colour as 0xAARRGGBB, each component rounded to 8 bits.
    std::uint32_t argb32() const;
    friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace gm::platform
