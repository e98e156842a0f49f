// SPDX-License-Identifier: MIT
#pragma once

// Finds, and makes when missing, the trash folder that takes an item: the home trash when the
// item is on the data folder's file system, else "$top/.Trash/$uid" (when "$top/.Trash" is a
// sticky folder and no link) or "$top/.Trash-$uid" at the top of the item's mount. Private to
// the trash; any thread.

#include <optional>
#include <string>

namespace gm::platform {

struct TrashFolder {
    std::string files;  // where the items go
    std::string info;   // where their .trashinfo files go
    // What an entry's Path= is relative to: empty for the home trash (absolute paths).
    std::string top;
};

// The trash for the item at the absolute `path`, or none when none can be had.
std::optional<TrashFolder> trashFolderFor(const std::string& path);

}  // namespace gm::platform
