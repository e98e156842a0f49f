// SPDX-License-Identifier: MIT
#pragma once

// Moves an item to the freedesktop trash: the home trash in the data folder for items on its
// file system, else the trash at the top of the item's mount. Blocks while the file system
// works; call it where the user's command runs.

#include <string>

namespace gm::platform {

// True when the item at the absolute `path` now lies in the trash. A name too long for the
// trash's info file is kept there under a shorter one; the info file's Path= line keeps the
// whole original path.
bool moveItemToTrash(const std::string& path);

}  // namespace gm::platform
