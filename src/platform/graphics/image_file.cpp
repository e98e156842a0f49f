// SPDX-License-Identifier: MIT
#include "platform/graphics/image_file.h"

#include "platform/graphics/image_qt.h"

namespace gm::platform {

bool writePng(const Image& image, const std::string& path) {
    if (image.isNull()) return false;
    return ImageAccess::toQImage(image).save(QString::fromStdString(path), "PNG");
}

}  // namespace gm::platform
