// SPDX-License-Identifier: MIT
#pragma once

// Helpers for icon tests: map path-space points to pixels of a rendered icon and read ink.

#include <cstdint>
#include <optional>

#include "icons/icons.h"

namespace gm::icons::testing {

// The pixel of a rendered image under the path point (x, y) of `icon`, for an image made by
// `Icons::image` with rotate 0 and the given options' scale (before the margin), or with the
// scale replaced by `replacedScale` where a painter replaces it.
struct Probe {
    Probe(const Icons& i, const IconImage& img, double s = 1,
          std::optional<double> replaced = std::nullopt)
        : icon(i), image(img), scale(s), replacedScale(replaced) {}

    const Icons& icon;
    const IconImage& image;
    double scale;
    std::optional<double> replacedScale;

    platform::Point pixelAt(double x, double y) const;
    std::uint32_t argbAt(double x, double y) const;
    int alphaAt(double x, double y) const { return static_cast<int>(argbAt(x, y) >> 24); }
    bool inked(double x, double y) const { return alphaAt(x, y) > 160; }
    bool blank(double x, double y) const { return alphaAt(x, y) < 40; }
};

// The box of pixels whose alpha exceeds `threshold`, in pixels; empty when there is none.
platform::Rect inkBox(const platform::Image& image, int threshold = 8);
// The sum of per-pixel differences of two images' ARGB channels (null images differ by -1).
long long difference(const platform::Image& a, const platform::Image& b);
// The image mirrored left to right.
platform::Image mirrored(const platform::Image& image);

}  // namespace gm::icons::testing
