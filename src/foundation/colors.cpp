// SPDX-License-Identifier: MIT
#include "foundation/colors.h"

#include "platform/graphics/appearance.h"

namespace gm::foundation {
namespace {

// Supplies the shared colours of the interface. The theme-dependent ones come from one set, chosen
// by the dark-mode state at the first request and kept from then on, so a later change of
// appearance does not reach them; themedColors builds either set anew. The others are fixed, each
// made on its first request, and the returned references stay valid until the program exits.
Color calibratedGray(double white, double alpha) {
    return Color::calibrated(white, white, white, alpha);
}

const ThemedColors& themed() {
    static const ThemedColors colors = themedColors(isDarkMode());
    return colors;
}

}  // namespace

bool isDarkMode() {
    return platform::applicationIsDark();
}

Color fromRGB255(double red, double green, double blue, double alpha) {
    // Only the colour channels are divided, so alpha is expected as a fraction already: 37 becomes
    // about 0.145, while an alpha of 1 stays 1.
    return {red / 255, green / 255, blue / 255, alpha, platform::ColorSpace::device};
}

ThemedColors themedColors(bool dark) {
    if (dark) {
        // Values are matched by position, so both returns must keep the same order.
        return {calibratedGray(0.4, 0.2), calibratedGray(0, 0.7), calibratedGray(1, 0.05),
                fromRGB255(37, 37, 45, 1)};
    }
    return {calibratedGray(0.7, 0.2), calibratedGray(1, 0.8), calibratedGray(0, 0.05),
            fromRGB255(239, 239, 242, 1)};
}

const Color& borderColor() {
    return themed().border;
}
const Color& overlayColor() {
    return themed().overlay;
}
const Color& stripeColor() {
    return themed().stripe;
}
const Color& navigationBackgroundColor() {
    return themed().navigationBackground;
}

const Color& warningColor() {
    static const Color color = Color::calibrated(1, 0.3058823529411765, 0.25882352941176473, 1);
    return color;
}
const Color& lightGrayColor() {
    static const Color color = calibratedGray(0.9, 1);
    return color;
}
const Color& lightBlueColor() {
    static const Color color =
        Color::calibrated(0.2784313725490196, 0.7568627450980392, 0.9607843137254902, 1);
    return color;
}
const Color& sandColor() {
    static const Color color = fromRGB255(236, 201, 141, 1);
    return color;
}

}  // namespace gm::foundation
