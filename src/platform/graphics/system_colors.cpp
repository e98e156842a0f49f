// SPDX-License-Identifier: MIT
#include "platform/graphics/system_colors.h"

#include <QGuiApplication>
#include <QPalette>

namespace gm::platform {
namespace {

Color paletteColor(QPalette::ColorGroup group, QPalette::ColorRole role) {
    const QColor c = QGuiApplication::palette().color(group, role);
    return {c.redF(), c.greenF(), c.blueF(), c.alphaF()};
}

}  // namespace

Color controlAccentColor() {
    return paletteColor(QPalette::Active, QPalette::Highlight);
}

Color selectedContentBackgroundColor() {
    return paletteColor(QPalette::Active, QPalette::Highlight);
}

Color secondaryLabelColor() {
    return paletteColor(QPalette::Active, QPalette::PlaceholderText);
}

Color textBackgroundColor() {
    return paletteColor(QPalette::Active, QPalette::Base);
}

}  // namespace gm::platform
