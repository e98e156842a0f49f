// SPDX-License-Identifier: MIT
#pragma once

// An application that can open pictures, as the desktop registers it for a MIME type, and the
// one list the program offers: the applications for JPEG pictures. Value type; the lists are
// read on the main thread.

#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/image.h"

namespace gm::commands {

struct AppInfo {
    std::string bid;   // the desktop entry id
    std::string url;   // the desktop entry's path
    std::string app;   // the display name (the same text as `name`)
    std::string name;  // the display name
    platform::Image icon;

    // The applications for the MIME type in the desktop's order, without this program and the
    // ids excluded; none when no application qualifies.
    static std::optional<std::vector<AppInfo>> list(const std::string& mimeType,
                                                    const std::vector<std::string>& excluded);
    // The applications for JPEG pictures, read once per process.
    static const std::optional<std::vector<AppInfo>>& jpegEditors();
};

}  // namespace gm::commands
