// SPDX-License-Identifier: MIT
#include "commands/app_info.h"

#include <mutex>

#include "platform/workspace/applications.h"

namespace gm::commands {

// Asks the desktop for the applications registered for a MIME type and turns them into AppInfo
// values, with this program's own id added to the exclusions; the JPEG list is built the same way
// on first use and then shared.
std::optional<std::vector<AppInfo>> AppInfo::list(const std::string& mimeType,
                                                  const std::vector<std::string>& excluded) {
    std::vector<std::string> skipped = excluded;
    skipped.push_back(platform::ownApplicationId());
    std::vector<AppInfo> apps;
    for (auto& found : platform::applicationsForType(mimeType, skipped)) {
        apps.push_back({found.id, found.desktopFile, found.name, found.name, found.icon});
    }
    if (apps.empty()) return std::nullopt;
    return apps;
}

const std::optional<std::vector<AppInfo>>& AppInfo::jpegEditors() {
    // The first answer is kept for the life of the process, even when it is none.
    static std::once_flag once;
    static std::optional<std::vector<AppInfo>> editors;
    std::call_once(once, [] { editors = list("image/jpeg", {}); });
    return editors;
}

}  // namespace gm::commands
