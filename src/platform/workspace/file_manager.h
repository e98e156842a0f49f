// SPDX-License-Identifier: MIT
#pragma once

// Shows files in the desktop's file manager. Main thread only.

#include <string>
#include <vector>

namespace gm::platform {

// Asks the file manager to show the items selected (the freedesktop FileManager1 service); without
// one, opens the first item's folder. False when neither could be asked.
bool revealInFileManager(const std::vector<std::string>& paths);
// The same on the bus at `busAddress` in place of the session bus (tests use a private one).
bool revealInFileManagerOnBus(const std::vector<std::string>& paths, const std::string& busAddress);

}  // namespace gm::platform
