// SPDX-License-Identifier: MIT
#pragma once

// Platform-internal bridge between Font and QFont. Only code under src/platform includes it.

#include <QFont>

#include "platform/graphics/font.h"

namespace gm::platform {

struct Font::Data {
    QFont font;  // pixel-sized
};

struct FontAccess {
    static const QFont& toQFont(const Font& font);
};

}  // namespace gm::platform
