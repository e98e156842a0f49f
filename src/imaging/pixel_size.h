// SPDX-License-Identifier: MIT
#pragma once

// The pixel dimensions of a picture and the one place that decides how it fits a box and how
// many pixels are worth decoding for it. A small value; pure functions; any thread.
// All sizes are in pixels.

#include <cstdint>
#include <optional>

#include "platform/geometry/geometry.h"
#include "platform/graphics/image.h"

namespace gm::imaging {

using platform::Size;

class PixelSize {
  public:
    // How a picture is fitted into a box.
    enum class FillMode { original, cover, contain, containIn };

    PixelSize() = default;
    explicit PixelSize(Size size);
    PixelSize(double width, double height);
    explicit PixelSize(const platform::Image& image);

    Size size() const { return _size; }
    // width / height; 0 when the height is 0, which stands for an aspect not known yet.
    double ratio() const { return _ratio; }
    double width() const { return _size.width; }
    double height() const { return _size.height; }
    // Both sides positive and finite: a shape a picture can be drawn in. A drawing may claim
    // a negative or zero side.
    bool hasArea() const;
    // The longer side, truncated toward zero (clamped to the 64-bit range).
    std::int64_t maxSide() const;

    Size scaled(double factor) const;
    Size sizeForWidth(double w) const;
    Size sizeForHeight(double h) const;
    // The size whose longer side is maxPixel; the own size when maxPixel is absent.
    Size sizeForMaxPixel(std::optional<std::int64_t> maxPixel) const;
    Size fitted(bool contain, Size box) const;
    Size sizeForMode(FillMode mode, Size box) const;
    // The size worth decoding to show the picture in the box at a decode level.
    Size decodeSize(bool contain, std::int64_t level, Size box) const;
    std::int64_t maxPixel(bool contain, std::int64_t level, Size box) const;
    // Pixel count of a decode at maxPixel, truncated and clamped.
    std::int64_t areaForMaxPixel(std::optional<std::int64_t> maxPixel) const;

    friend bool operator==(const PixelSize&, const PixelSize&) = default;

  private:
    Size _size;
    double _ratio = 0;
};

}  // namespace gm::imaging
