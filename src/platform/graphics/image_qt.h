// SPDX-License-Identifier: MIT
#pragma once

// Platform-internal bridge between Image and QImage. Only code under src/platform includes it.

#include <QImage>

#include "platform/graphics/image.h"

namespace gm::platform {

struct Image::Data {
    QImage image;  // always Format_ARGB32_Premultiplied or Format_RGB32
};

struct ImageAccess {
    // Wraps a QImage, converting it once to premultiplied ARGB32 unless it is RGB32 already.
    static Image fromQImage(QImage image);
    // The QImage behind an image (shares its pixels; a null QImage for a null image).
    static const QImage& toQImage(const Image& image);
};

}  // namespace gm::platform
