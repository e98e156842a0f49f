// SPDX-License-Identifier: MIT
#pragma once

// The picture of a folder card's stack: up to four pictures, each tilted a little more than the
// one above it, on a light grey mat with a soft shadow, composed one at a time into a canvas of
// the folder icon's proportions. The mat's shadow is blurred once per mat size and kept. Any
// thread (the kept shadows are guarded).

#include <cstddef>
#include <cstdint>

#include "platform/geometry/geometry.h"
#include "platform/graphics/image.h"

namespace gm::thumbnails {

class FolderPreviewCanvas {
  public:
    FolderPreviewCanvas() = delete;

    // The canvas in pixels: ten times the folder design box.
    static constexpr platform::Size kCanvasSize{930, 860};
    static constexpr double kMatMargin = 10;
    static constexpr double kMatCorner = 4;
    static constexpr double kShadowBlur = 10;

    // Where a picture of that pixel size lies in the unturned canvas (y up): a hundred times
    // its size, shrunk into 60% of the canvas, centred, 5% of the canvas height low.
    static platform::Rect pictureRect(platform::Size pixelSize);
    // The tilt in radians of the stacked picture at list position `index`, `hundredths` being
    // a whole number from 0 to 9.
    static double tilt(std::size_t index, int hundredths);
    // A random whole number from 0 to 9.
    static int randomHundredths();

    // A new canvas: `image` (when present) turned by `angle` on its mat and shadow, and
    // `previous` drawn over it. `previous` itself when no canvas can be made.
    static platform::Image compose(const platform::Image& previous, const platform::Image& image,
                                   double angle);

    // How many mat shadows are kept, and forgetting them (for tests).
    static std::size_t keptShadowCount();
    static std::uint64_t shadowsMade();
    static void forgetShadows();
};

}  // namespace gm::thumbnails
