// SPDX-License-Identifier: MIT
#include "foundation/fonts.h"

namespace gm::foundation {

const Font& systemFont() {
    static const Font font = Font::system(Font::systemFontSize());
    return font;
}
const Font& systemFont12() {
    static const Font font = Font::system(12);
    return font;
}
const Font& systemFont13() {
    static const Font font = Font::system(13);
    return font;
}
const Font& systemFont14() {
    static const Font font = Font::system(14);
    return font;
}

}  // namespace gm::foundation
