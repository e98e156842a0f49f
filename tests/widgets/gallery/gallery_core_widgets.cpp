// SPDX-License-Identifier: MIT
#include "gallery/gallery_core_widgets.h"

namespace gm::widgets::gallery {

void addCoreWidgets(Gallery&, platform::Point) {}

}  // namespace gm::widgets::gallery
