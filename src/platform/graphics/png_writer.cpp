// SPDX-License-Identifier: MIT
#include "platform/graphics/png_writer.h"

#include "platform/graphics/image_qt.h"

namespace gm::platform {

// Saves an image as PNG through QImage, refusing a null image before any file is touched.
bool writePng(const Image& image, const std::string& path) {
    return !image.isNull() &&
           ImageAccess::toQImage(image).save(QString::fromStdString(path), "PNG");
}

}  // namespace gm::platform
