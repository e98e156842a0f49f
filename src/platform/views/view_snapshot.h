// SPDX-License-Identifier: MIT
#pragma once

// Pictures of views as they would show on screen, subviews and hosted editors included, for
// tests and screenshots made without a display. Main thread only.

#include <string>

#include "platform/graphics/image.h"
#include "platform/views/view.h"

namespace gm::platform {

// The view's bounds at `scale` pixels per point, transparent where nothing is drawn.
Image snapshotView(const View& view, double scale = 1);
// Writes the image as a PNG file; false when it cannot be written.
bool writePng(const Image& image, const std::string& path);

}  // namespace gm::platform
