// SPDX-License-Identifier: MIT
#include "sources/standard_order.h"

#include "platform/text/name_order.h"

namespace gm::sources {

int localizedStandardCompare(std::string_view a, std::string_view b) {
    return platform::NameOrder::user().compare(a, b);
}

std::string localizedStandardKey(std::string_view name) {
    return platform::NameOrder::user().sortKey(name);
}

std::vector<std::string> localizedStandardKeysInFolder(const std::vector<std::string_view>& paths) {
    const auto& order = platform::NameOrder::user();
    // The part up to the last "/" of the first path, when every path has it and no "/" after.
    std::size_t shared = 0;
    if (!paths.empty() && order.sharedFolderIsNeutral()) {
        const std::size_t slash = paths.front().rfind('/');
        if (slash != std::string_view::npos) shared = slash + 1;
        const std::string_view folder = paths.front().substr(0, shared);
        for (std::string_view path : paths) {
            if (!path.starts_with(folder) || path.find('/', shared) != std::string_view::npos) {
                shared = 0;
                break;
            }
        }
    }
    // Names that begin alike are ordered as their rests are, and equal keys fall back to bytes
    // that begin alike too: the keys of the rests give the order of the whole paths.
    std::vector<std::string_view> rests;
    rests.reserve(paths.size());
    for (std::string_view path : paths) rests.push_back(path.substr(shared));
    return order.sortKeys(rests);
}

}  // namespace gm::sources
