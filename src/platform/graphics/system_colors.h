// SPDX-License-Identifier: MIT
#pragma once

// The desktop's colours for controls and text beyond the label colour, read from the
// application palette on each call. Main thread, after the application object exists.

#include "platform/graphics/color.h"

namespace gm::platform {

// The highlight of focused controls.
Color controlAccentColor();
// The background of selected rows and items.
Color selectedContentBackgroundColor();
// Text that matters less than the label colour: placeholders, hints.
Color secondaryLabelColor();
// The background behind editable text.
Color textBackgroundColor();

}  // namespace gm::platform
