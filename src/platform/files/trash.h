// SPDX-License-Identifier: MIT
#pragma once

// Moves an item to the user's trash (the freedesktop trash). Blocks while the file system
// works; call it where the user's command runs.

#include <string>

namespace gm::platform {

// True when the item at `path` now lies in the trash.
bool moveItemToTrash(const std::string& path);

}  // namespace gm::platform
