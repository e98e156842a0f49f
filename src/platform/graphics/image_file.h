// SPDX-License-Identifier: MIT
#pragma once

// Writes an image to a PNG file, for screenshots and review sheets. Any thread.

#include <string>

#include "platform/graphics/image.h"

namespace gm::platform {

// False when the image is null or the file cannot be written.
bool writePng(const Image& image, const std::string& path);

}  // namespace gm::platform
