// SPDX-License-Identifier: MIT
#pragma once

// The few colours that views share. Each is made once at first use and never changes; the ones
// with a dark and a light variant pick it from `isDarkMode`, itself read once. Make them on the
// main thread after the application object exists; read them from any thread afterwards.

#include "platform/graphics/color.h"

namespace gm::foundation {

using platform::Color;

// The application's appearance (platform::applicationIsDark): whether the desktop preferred a
// dark one when it was first asked.
bool isDarkMode();

// Red, green and blue on a 0-255 scale with alpha from 0 to 1 (a device colour).
Color fromRGB255(double red, double green, double blue, double alpha);

// The colours that differ between the appearances.
struct ThemedColors {
    Color border;
    Color overlay;
    Color stripe;
    Color navigationBackground;
};
ThemedColors themedColors(bool dark);

const Color& borderColor();
const Color& overlayColor();
const Color& warningColor();
const Color& stripeColor();
const Color& lightGrayColor();
const Color& lightBlueColor();
const Color& sandColor();
const Color& navigationBackgroundColor();

}  // namespace gm::foundation
