// SPDX-License-Identifier: MIT
#pragma once

// How a keyboard shortcut is shown to the user: in the desktop's own words ("Ctrl+Shift+A"),
// whatever signs the program keeps the shortcut under. Main thread (reads the desktop's key
// names).

#include <string>
#include <string_view>

#include "platform/views/event.h"

namespace gm::platform {

// The desktop's text for the modifiers held with a key. The key is named by its key code when it
// has one (-1 otherwise), else by the characters it types.
std::string shortcutDisplayText(ModifierFlags modifiers, int keyCode, std::string_view characters);

}  // namespace gm::platform
