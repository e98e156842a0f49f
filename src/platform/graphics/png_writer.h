// SPDX-License-Identifier: MIT
#pragma once

// Writes pictures as PNG files (screenshots made by tests and tools). Main thread or any.

#include <string>

#include "platform/graphics/image.h"

namespace gm::platform {

// False when the image is null or the file cannot be written.
bool writePng(const Image& image, const std::string& path);

}  // namespace gm::platform
