// SPDX-License-Identifier: MIT
#include "zip/entry_path.h"

#include <cctype>

namespace gm::zip {
namespace {

bool isDriveSegment(std::string_view segment) {
    // The cast is needed because `isalpha` is undefined for negative values, which a plain `char`
    // above 0x7F may have.
    return segment.size() == 2 && std::isalpha(static_cast<unsigned char>(segment[0])) &&
           segment[1] == ':';
}

}  // namespace

std::optional<std::string> normalizedEntryPath(std::string_view name) {
    if (name.find('\0') != std::string_view::npos) return std::nullopt;
    std::string path;
    bool first = true;
    while (!name.empty()) {
        const size_t separator = name.find_first_of("/\\");
        const std::string_view segment = name.substr(0, separator);
        name =
            separator == std::string_view::npos ? std::string_view() : name.substr(separator + 1);
        // Only the first segment can be a drive: `C:\a/../b.png` gives `a/b.png`, while `a/C:/b`
        // keeps its `C:`. A ".." is skipped without removing the segment before it.
        const bool drive = first && isDriveSegment(segment);
        first = false;
        if (drive || segment.empty() || segment == "." || segment == "..") continue;
        if (!path.empty()) path += '/';
        path += segment;
    }
    if (path.empty()) return std::nullopt;
    return path;
}

}  // namespace gm::zip
