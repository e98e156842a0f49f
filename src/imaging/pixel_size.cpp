// SPDX-License-Identifier: MIT
#include "imaging/pixel_size.h"

#include <algorithm>
#include <cmath>

#include "imaging/saturating.h"

namespace gm::imaging {
namespace {

// Works out the sizes a picture takes in a box and the pixels worth decoding for it. The
// constructors here end in the one taking a Size, which stores the aspect from ratioOf once, and
// the sizing methods then read _size and _ratio without changing them. sizeForMode and decodeSize
// go through fitted, which picks the governing side and hands it to sizeForWidth or sizeForHeight.
// A ratio of 0 marks a missing aspect, so code that divides by it has to rule that out first.
double ratioOf(double width, double height) {
    return height != 0 ? width / height : 0;
}

}  // namespace

PixelSize::PixelSize(Size size) : _size(size), _ratio(ratioOf(size.width, size.height)) {}

PixelSize::PixelSize(double width, double height) : PixelSize(Size{width, height}) {}

PixelSize::PixelSize(const platform::Image& image)
    : PixelSize(static_cast<double>(image.width()), static_cast<double>(image.height())) {}

bool PixelSize::hasArea() const {
    return _size.width > 0 && _size.height > 0 && std::isfinite(_size.width) &&
           std::isfinite(_size.height);
}

std::int64_t PixelSize::maxSide() const {
    return clampToInt64(std::max(_size.width, _size.height));
}

Size PixelSize::scaled(double factor) const {
    if (factor == 1) return _size;
    return {std::floor(_size.width * factor), std::floor(_size.height * factor)};
}

Size PixelSize::sizeForWidth(double w) const {
    return {std::floor(w), _ratio == 0 ? 0 : std::floor(w / _ratio)};
}

Size PixelSize::sizeForHeight(double h) const {
    return {std::floor(h * _ratio), std::floor(h)};
}

Size PixelSize::sizeForMaxPixel(std::optional<std::int64_t> maxPixel) const {
    if (!maxPixel) return _size;
    // The shorter side is rounded, as the decoders round it.
    const auto m = static_cast<double>(*maxPixel);
    // The longer side takes m exactly and the other follows from the ratio: with m = 100, 800 x
    // 400 (ratio 2) gives 100 x 50 and 400 x 800 (ratio 0.5) gives 50 x 100.
    if (_ratio >= 1) return {m, std::round(m / _ratio)};
    return {std::round(m * _ratio), m};
}

Size PixelSize::fitted(bool contain, Size box) const {
    if (_ratio == 0 || box.width == 0 || box.height == 0) return {0, 0};
    const double boxRatio = box.width / box.height;
    if (boxRatio == _ratio) return box;
    // A 400 x 200 picture (ratio 2) in a 100 x 100 box (ratio 1) is governed by the width for
    // contain, giving 100 x 50, and by the height for cover, giving 200 x 100.
    const bool widthGoverns = contain ? _ratio > boxRatio : boxRatio > _ratio;
    return widthGoverns ? sizeForWidth(box.width) : sizeForHeight(box.height);
}

Size PixelSize::sizeForMode(FillMode mode, Size box) const {
    switch (mode) {
        case FillMode::original:
            return _size;
        case FillMode::cover:
            return fitted(false, box);
        case FillMode::contain:
            return fitted(true, box);
        case FillMode::containIn:
            // A picture that already fits keeps its own size, so this mode shrinks but never
            // enlarges.
            if (box.width >= _size.width && box.height >= _size.height) return _size;
            return fitted(true, box);
    }
    return _size;
}

Size PixelSize::decodeSize(bool contain, std::int64_t level, Size box) const {
    const double ownArea = _size.width * _size.height;
    const Size fit = fitted(contain, box);
    const double fittedArea = fit.width * fit.height;
    if (level == 1 || fittedArea >= ownArea) return _size;
    // The decode covers a whole number of area quanta: 200 x 200 by default, or the picture
    // cut into `level` equal steps of at least 50 x 50.
    const double quantum =
        level <= 0 ? 40000.0 : std::max(2500.0, ownArea / static_cast<double>(level));
    const double quanta = std::ceil(fittedArea / quantum);
    // Solves h * (h * ratio) = area for h. A 4000 x 2000 picture contained in 500 x 500 at level 0
    // fits as 500 x 250, or 125000 pixels; that rounds up to 4 quanta, 160000 pixels, so h =
    // ceil(sqrt(80000)) = 283 and the result is 566 x 283.
    const double h = std::ceil(std::sqrt(quanta * quantum / _ratio));
    if (h >= _size.height) return _size;
    return {h * _ratio, h};
}

std::int64_t PixelSize::maxPixel(bool contain, std::int64_t level, Size box) const {
    const Size s = decodeSize(contain, level, box);
    return clampToInt64(std::max(s.width, s.height));
}

std::int64_t PixelSize::areaForMaxPixel(std::optional<std::int64_t> maxPixel) const {
    const Size s = sizeForMaxPixel(maxPixel);
    return clampToInt64(s.width * s.height);
}

}  // namespace gm::imaging
