// SPDX-License-Identifier: MIT
#pragma once

// The program's own icon, as the icon theme or the application object has it. Main thread.

#include "platform/graphics/image.h"

namespace gm::platform {

// Drawn at `pixels` pixels square; null when neither the theme nor the application has one.
Image applicationIconImage(int pixels);

}  // namespace gm::platform
