// SPDX-License-Identifier: MIT
#pragma once

// What the desktop says about how things should look: dark or light, the colour of primary text,
// the main screen's backing scale. Call on the main thread after the application object exists.

#include "platform/graphics/color.h"

namespace gm::platform {

// Whether the desktop prefers a dark appearance, asked afresh on each call: the freedesktop
// settings portal's colour scheme when it answers within a short time, else the lightness of
// the application palette's window colour. Callers that must not change keep the first answer.
bool desktopPrefersDark();

// The application's appearance, dark or light, decided once at the first call from
// desktopPrefersDark(). Deciding it gives the application palette that appearance when the
// palette is of the other one (without a desktop theme Qt keeps a light palette whatever the
// desktop prefers), so that every colour read from the palette, the kit's and Qt's own (menus,
// text editors), agrees with the one flag.
bool applicationIsDark();
// Gives the application a palette of the given appearance unless its palette is of it already.
void adoptAppearance(bool dark);

// The colour of primary text (the palette's window text), once the appearance is decided.
Color labelColor();

// Device pixels per point of the main screen; 1 when there is no screen.
double mainScreenScale();

}  // namespace gm::platform
