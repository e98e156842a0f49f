// SPDX-License-Identifier: MIT
#include "zip/entry_path.h"

#include <cctype>

namespace gm::zip {
namespace {

bool hasDrivePrefix(std::string_view name) {
    return name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':';
}

}  // namespace

std::optional<std::string> normalizedEntryPath(std::string_view name) {
    if (name.empty() || name.front() == '/' || hasDrivePrefix(name)) return std::nullopt;
    if (name.find('\\') != std::string_view::npos) return std::nullopt;
    if (name.find('\0') != std::string_view::npos) return std::nullopt;
    std::string path;
    while (!name.empty()) {
        const size_t slash = name.find('/');
        const std::string_view segment = name.substr(0, slash);
        name = slash == std::string_view::npos ? std::string_view() : name.substr(slash + 1);
        if (segment == "..") return std::nullopt;
        if (segment.empty() || segment == ".") continue;
        if (!path.empty()) path += '/';
        path += segment;
    }
    if (path.empty()) return std::nullopt;
    return path;
}

}  // namespace gm::zip
