// SPDX-License-Identifier: MIT
#pragma once

// The desktop's named control colours, read from the application palette on each call once the
// appearance is decided (applicationIsDark): the
// accent of selected and active controls, the hairline of separators and the background of a
// control under the pointer. Call on the main thread after the application object exists.

#include "platform/graphics/color.h"

namespace gm::platform {

// The palette's highlight: the accent of selected segments and pressed or "on" buttons.
Color controlAccentColor();
// Primary text colour at low alpha: thin lines between items and hover backgrounds.
Color separatorColor();
// The palette's base colour: the background of an item under the pointer.
Color controlBackgroundColor();
// The background of selected rows and items.
Color selectedContentBackgroundColor();
// Text that matters less than the label colour: placeholders, hints.
Color secondaryLabelColor();
// The background of windows and panels.
Color windowBackgroundColor();
// The background behind editable text.
Color textBackgroundColor();

}  // namespace gm::platform
