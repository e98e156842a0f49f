// SPDX-License-Identifier: MIT
#include "foundation/fonts.h"

namespace gm::foundation {
namespace {

// Never destroyed, so that no font is released after the application object is gone.
const Font& keep(double size) {
    return *new Font(Font::system(size));
}

}  // namespace

const Font& systemFont() {
    static const Font& font = keep(Font::systemFontSize());
    return font;
}
const Font& systemFont12() {
    static const Font& font = keep(12);
    return font;
}
const Font& systemFont13() {
    static const Font& font = keep(13);
    return font;
}
const Font& systemFont14() {
    static const Font& font = keep(14);
    return font;
}

}  // namespace gm::foundation
