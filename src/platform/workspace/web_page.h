// SPDX-License-Identifier: MIT
#pragma once

// Opens web pages in the desktop's default browser. Main thread only.

#include <string>

namespace gm::platform {

// Hands the URI (a web address, or a file URL of a page) to the application the desktop opens it
// with: its browser for a web address or an HTML page. False when none could be started.
bool openWebPage(const std::string& uri);

}  // namespace gm::platform
