// SPDX-License-Identifier: MIT
#pragma once

// The desktop clipboard, for files: their paths go on it as file URLs that file managers paste.
// Main thread only.

#include <string>
#include <vector>

namespace gm::platform {

// Replaces the clipboard's contents with the files; false when the clipboard did not take them.
bool copyFilesToClipboard(const std::vector<std::string>& paths);
// The local paths of the file URLs on the clipboard, in order.
std::vector<std::string> filesOnClipboard();

}  // namespace gm::platform
