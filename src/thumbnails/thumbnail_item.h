// SPDX-License-Identifier: MIT
#pragma once

// What a thumbnail document shows a card for (a picture or a folder scanner), and what its
// lookups also accept: a path, which stands for the file URL of a picture or folder. Plain value;
// any thread, though the objects it names belong to the main thread.

#include <string>
#include <variant>

#include "imaging/image_ref.h"
#include "sources/scanner.h"

namespace gm::thumbnails {

using ThumbnailItem =
    std::variant<std::monostate, imaging::ImageRefPtr, sources::ScannerPtr, std::string>;

}  // namespace gm::thumbnails
