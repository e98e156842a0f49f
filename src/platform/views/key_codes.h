// SPDX-License-Identifier: MIT
#pragma once

// Platform-internal: Qt keys and modifiers turned into the key codes and modifier flags that key
// bindings use (the codes of a US keyboard's physical keys). Only code under src/platform
// includes it.

#include <QString>
#include <Qt>

#include "platform/views/event.h"

namespace gm::platform {

// The key code for a Qt key (shifted symbols give their unshifted key's code); -1 when none.
int keyCodeForQtKey(int qtKey, Qt::KeyboardModifiers modifiers);
ModifierFlags modifierFlagsFromQt(Qt::KeyboardModifiers modifiers);
Qt::KeyboardModifiers qtModifiersFromFlags(ModifierFlags flags);
// The Qt key of a key code (the main keyboard's key, not the keypad's); 0 when none.
int qtKeyForKeyCode(int keyCode);
// The sign that names the keypad's Enter key in a shortcut.
inline constexpr char16_t kEnterSign = u'\u2324';
// The characters that name the key in a shortcut (Event::shortcutCharacters).
QString shortcutCharacters(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text);

}  // namespace gm::platform
