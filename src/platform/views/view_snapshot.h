// SPDX-License-Identifier: MIT
#pragma once

// Renders a view with its subviews offscreen into an image, as it would show on screen: its
// layer trees, text fields and scroll bars. Main thread only.

#include "platform/graphics/image.h"
#include "platform/views/view.h"

namespace gm::platform {

// The image holds the view's size x scale pixels, transparent where nothing is drawn.
Image renderView(const View& view, double scale = 1);

}  // namespace gm::platform
