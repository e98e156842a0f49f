// SPDX-License-Identifier: MIT
#include "platform/graphics/system_colors.h"

#include "platform/graphics/appearance.h"

#include <QGuiApplication>
#include <QPalette>

namespace gm::platform {
namespace {

// Turns roles of the application palette into Color values. Each public function names one role,
// and this helper calls applicationIsDark() for its effect before reading the palette, so that
// order must stay. Nothing is kept between calls, so a changed palette shows at the next one.
Color fromPalette(QPalette::ColorRole role) {
    applicationIsDark();
    const QColor c = QGuiApplication::palette().color(role);
    return {c.redF(), c.greenF(), c.blueF(), c.alphaF()};
}

}  // namespace

Color controlAccentColor() {
    return fromPalette(QPalette::Highlight);
}

Color separatorColor() {
    // Like the desktop's separators: the text colour, faint enough to read as a hairline.
    return fromPalette(QPalette::WindowText).withAlpha(0.15);
}

Color controlBackgroundColor() {
    return fromPalette(QPalette::Base);
}

// Shares its role with controlAccentColor, so the two give the same colour.
Color selectedContentBackgroundColor() {
    return fromPalette(QPalette::Highlight);
}

Color secondaryLabelColor() {
    return fromPalette(QPalette::PlaceholderText);
}

Color windowBackgroundColor() {
    return fromPalette(QPalette::Window);
}

Color textBackgroundColor() {
    return fromPalette(QPalette::Base);
}

}  // namespace gm::platform
