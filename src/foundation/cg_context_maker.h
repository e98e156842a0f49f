// SPDX-License-Identifier: MIT
#pragma once

// Makes offscreen bitmap contexts at a scale, flipped (y down from the top edge) unless asked
// otherwise, and two kinds of pictures drawn in them: a drawing fitted into a point size, and the
// stacked picture of several pictures. Any thread, except `image`, which reads the main screen's
// scale and belongs on the main thread.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/graphics/drawing_context.h"

namespace gm::foundation {

// A picture together with the size in points it is meant to be shown at.
struct PointImage {
    platform::Image image;
    platform::Size size;
};

enum class Card { none, white };

namespace CGContextMaker {

inline constexpr platform::Orientation defaultFlipped = platform::Orientation::flipped;

// A context of `size` points at `scale` pixels per point; each pixel side is truncated toward
// zero. Nothing when a side is below one pixel or not a finite number of pixels that fits.
std::unique_ptr<platform::DrawingContext> make(platform::Opacity opacity,
                                               platform::Orientation orientation,
                                               platform::Size size, double scale);
std::unique_ptr<platform::DrawingContext> make(platform::Opacity opacity, platform::Size size,
                                               double scale);

// `draw` paints in content coordinates (y down); the content is fitted into `size`, keeping its
// proportions and centred, at the main screen's scale. Nothing for an empty content size.
std::optional<PointImage> image(platform::Size size, platform::Size contentSize,
                                const std::function<void(platform::DrawingContext&)>& draw);

// The first picture on top, upright and opaque; each one after it turned a little further,
// alternately, at alpha 0.7, optionally on a white card. Null entries are skipped. The result is
// twice `size` in pixels; nothing when that cannot be made.
std::optional<platform::Image> stackedImage(const std::vector<platform::Image>& images, Card card,
                                            platform::Size size);

}  // namespace CGContextMaker

}  // namespace gm::foundation
