// SPDX-License-Identifier: MIT
#pragma once

// Moves an item to the freedesktop trash through GIO: the home trash in the data folder for
// items on the home folder's file system, else the trash at the top of the item's mount.
// Blocks while the file system works; call it where the user's command runs.

#include <string>

namespace gm::platform {

// True when the item at `path` now lies in the trash.
bool moveItemToTrash(const std::string& path);

}  // namespace gm::platform
