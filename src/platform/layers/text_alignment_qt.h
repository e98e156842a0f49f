// SPDX-License-Identifier: MIT
// The Qt side of text alignment, shared by text layers and text fields; main thread.
#pragma once

#include <Qt>

#include "platform/layers/text_layer.h"

namespace gm::platform {

inline Qt::Alignment qtHorizontalAlignment(TextAlignment alignment) {
    switch (alignment) {
        case TextAlignment::right:
            return Qt::AlignRight;
        case TextAlignment::center:
            return Qt::AlignHCenter;
        case TextAlignment::justified:
            return Qt::AlignJustify;
        case TextAlignment::natural:
        case TextAlignment::left:
            break;
    }
    return Qt::AlignLeft;
}

}  // namespace gm::platform
