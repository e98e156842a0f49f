// SPDX-License-Identifier: MIT
#pragma once

// Where the program's help page is on this machine. Any thread.

#include <optional>
#include <string>

namespace gm::platform {

// The help page as a file URL: the page installed with the program ("doc/glintmosaic/help.html"
// in the user's data folder, in the prefix the program is installed in, then in the system's data
// folders), else the page its build made beside it ("data/help.html" in the program's folder);
// none when there is none of them.
std::optional<std::string> helpPageUrl();

}  // namespace gm::platform
