// SPDX-License-Identifier: MIT
#include "icon_probe.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace gm::icons::testing {

// Finds where a point of an icon's path lands in its rendered image, and reads or compares pixels
// there. pixelAt() rebuilds the centred, proportional fit that rendering uses, and argbAt() looks
// up the pixel through it, so the two must stay in step with the renderer. The other helpers work
// on whole images: the extent of the ink, the total difference and a mirrored copy.
platform::Point Probe::pixelAt(double x, double y) const {
    const Size out = image.size;
    const Size p = icon.pathSize();
    // The margin takes one path unit from each side: at width 20 the factor is 0.9. A replaced
    // scale is used as it is, without the margin.
    const double factor = replacedScale ? *replacedScale : scale * (1 - 2 / p.width);
    const double s = std::min(out.width / p.width, out.height / p.height) * factor;
    const double tx = (out.width - p.width * s) / 2;
    const double ty = (out.height - p.height * s) / 2;
    return {(tx + s * x) * image.scale, (ty + s * y) * image.scale};
}

std::uint32_t Probe::argbAt(double x, double y) const {
    const platform::Point px = pixelAt(x, y);
    // Rounding down keeps a slightly negative coordinate at -1; a bare cast would move it to pixel
    // 0.
    return image.image.pixel(static_cast<int>(std::floor(px.x)),
                             static_cast<int>(std::floor(px.y)));
}

platform::Rect inkBox(const platform::Image& image, int threshold) {
    // The minimums start past the image and the maximums before it, so the first inked pixel sets
    // all four, and a maxX still at -1 means there was none.
    int minX = image.width(), minY = image.height(), maxX = -1, maxY = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (static_cast<int>(image.pixel(x, y) >> 24) <= threshold) continue;
            minX = std::min(minX, x);
            minY = std::min(minY, y);
            maxX = std::max(maxX, x);
            maxY = std::max(maxY, y);
        }
    }
    if (maxX < 0) return {};
    // Both edges are inclusive, hence the + 1: a single pixel gives a 1 by 1 box.
    return {double(minX), double(minY), double(maxX - minX + 1), double(maxY - minY + 1)};
}

long long difference(const platform::Image& a, const platform::Image& b) {
    // -1 keeps "not comparable" apart from 0, which means identical. Two null images also give -1.
    if (a.isNull() || b.isNull() || a.width() != b.width() || a.height() != b.height()) return -1;
    long long sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const std::uint32_t p = a.pixel(x, y), q = b.pixel(x, y);
            for (int shift = 0; shift < 32; shift += 8) {
                // Converted to int first, since an unsigned subtraction would wrap when the second
                // channel is larger.
                sum += std::abs(int((p >> shift) & 0xff) - int((q >> shift) & 0xff));
            }
        }
    }
    return sum;
}

platform::Image mirrored(const platform::Image& image) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(image.width()) * image.height());
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            pixels[static_cast<std::size_t>(y) * image.width() + x] =
                image.pixel(image.width() - 1 - x, y);
        }
    }
    // The buffer has no padding between rows, so the stride is exactly four bytes per pixel.
    return platform::Image::fromPremultipliedArgb(
        image.width(), image.height(), image.width() * 4,
        reinterpret_cast<const std::uint8_t*>(pixels.data()));
}

}  // namespace gm::icons::testing
