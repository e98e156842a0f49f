// SPDX-License-Identifier: MIT
#pragma once

// The gallery's section for the tip, the spinner, the slider and the icon layer. Main thread.

#include "gallery/gallery_content.h"

namespace gm::widgets::gallery {

// Adds the section with its top-left corner at `origin` (flipped root coordinates).
void addCoreWidgets(Gallery& gallery, platform::Point origin);

}  // namespace gm::widgets::gallery
