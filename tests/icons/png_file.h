// SPDX-License-Identifier: MIT
#pragma once

// Writes an image as an uncompressed PNG file, for review sheets made by the test tools.
// Any thread.

#include <string>

#include "platform/graphics/image.h"

namespace gm::icons::tools {

// False when the image is null or the file cannot be written.
bool writePng(const platform::Image& image, const std::string& path);

}  // namespace gm::icons::tools
