// SPDX-License-Identifier: MIT
#pragma once

// The private desktop of the application tests: desktop entries for JPEG pictures (this
// program's own among them), a default application chosen in mimeapps.list, and a recording
// program that writes the arguments it was started with to a file.

#include <string>

namespace gm::commands::testing {

// Fills `root` and points XDG_DATA_DIRS, XDG_DATA_HOME and XDG_CONFIG_HOME at it.
void writeTestApplications(const std::string& root);
// Where the recording program writes its arguments, each followed by a NUL byte.
std::string recordedArgumentsPath();
std::string testApplicationsRoot();

}  // namespace gm::commands::testing
