// SPDX-License-Identifier: MIT
#pragma once

// The icon a cover carries: 30 by 30 points, centred in the cover and kept centred as it
// resizes. Main thread only.

#include "icons/icons.h"
#include "platform/layers/layer.h"

namespace gm::widgets {

void addCoverIcon(platform::Layer& coverLayer, const icons::IconRef& icon);

}  // namespace gm::widgets
