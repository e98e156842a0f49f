// SPDX-License-Identifier: MIT
#pragma once

// The desktop's applications: those registered to open a MIME type, as their desktop entries
// give them, and the launch of one on files. Launching hands the files to the application as a
// list (never through a shell command line). Main thread only.

#include <string>
#include <vector>

#include "platform/graphics/image.h"

namespace gm::platform {

struct ApplicationInfo {
    std::string id;           // the desktop entry's id ("org.example.Editor.desktop")
    std::string desktopFile;  // the desktop entry's path
    std::string name;         // its display name
    Image icon;               // from the icon theme; null when the theme has none
};

// The applications for the MIME type in the order the desktop prefers them (the default first),
// leaving out entries whose id is listed in `excludedIds`, entries without a file and entries
// without a name. Icons are drawn at `iconSize` pixels.
std::vector<ApplicationInfo> applicationsForType(const std::string& mimeType,
                                                 const std::vector<std::string>& excludedIds,
                                                 int iconSize = 32);

// Starts the application of the desktop entry at `desktopFile` on the files (none is allowed).
// False, with a message in `error`, when it could not be started.
bool launchApplication(const std::string& desktopFile, const std::vector<std::string>& paths,
                       std::string* error = nullptr);

// The desktop entry id of this program, which lists of applications leave out.
const std::string& ownApplicationId();

// The folder of the user's own desktop entries, where the desktop looks for them first:
// "applications" in $XDG_DATA_HOME, or in ~/.local/share when that is not set.
std::string userApplicationsFolder();

}  // namespace gm::platform
