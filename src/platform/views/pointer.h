// SPDX-License-Identifier: MIT
#pragma once

// Where the pointer is now, on the screen: points, y-up from the main screen's bottom-left.
// Main thread only.

#include "platform/geometry/geometry.h"

namespace gm::platform {

Point mouseLocation();

}  // namespace gm::platform
