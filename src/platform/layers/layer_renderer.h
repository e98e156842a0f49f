// SPDX-License-Identifier: MIT
#pragma once

// Renders a layer tree offscreen into an image, as a hosting view of the given size would show
// it. Main thread only.

#include "platform/geometry/geometry.h"
#include "platform/graphics/image.h"
#include "platform/layers/layer.h"

namespace gm::platform {

// `size` in points; the image is size x scale pixels, transparent where nothing is drawn.
Image renderLayerTree(const Layer& root, Size size, double scale,
                      Orientation orientation = Orientation::yUp);

}  // namespace gm::platform
