// SPDX-License-Identifier: MIT
#pragma once

// Platform-internal: Qt keys and modifiers turned into the key codes and modifier flags that key
// bindings use (the codes of a US keyboard's physical keys). Only code under src/platform
// includes it.

#include <Qt>

#include "platform/views/event.h"

namespace gm::platform {

// The key code for a Qt key (shifted symbols give their unshifted key's code); -1 when none.
int keyCodeForQtKey(int qtKey, Qt::KeyboardModifiers modifiers);
ModifierFlags modifierFlagsFromQt(Qt::KeyboardModifiers modifiers);
// The other way: the Qt key of a key code (its first row), 0 when none; and the Qt modifiers.
int qtKeyForKeyCode(int keyCode);
Qt::KeyboardModifiers modifiersToQt(ModifierFlags flags);

}  // namespace gm::platform
