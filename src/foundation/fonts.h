// SPDX-License-Identifier: MIT
#pragma once

// The interface fonts that views share, each made once at first use (point sizes used as pixel
// sizes). Make them on the main thread after the application object exists.

#include "platform/graphics/font.h"

namespace gm::foundation {

using platform::Font;

const Font& systemFont();  // the standard interface size
const Font& systemFont12();
const Font& systemFont13();
const Font& systemFont14();

}  // namespace gm::foundation
