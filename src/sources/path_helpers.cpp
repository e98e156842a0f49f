// SPDX-License-Identifier: MIT
#include "sources/path_helpers.h"

#include <algorithm>
#include <cstdlib>

#include "platform/files/directory_listing.h"
#include "platform/files/file_path.h"
#include "platform/files/trash.h"
#include "sources/utf8_text.h"

namespace gm::sources {
namespace {

using Components = std::vector<std::string>;

// Answers path questions by cutting paths into normalised components and comparing those lists, so
// "/media/a" is not taken for an ancestor of "/media/ab". An empty prefix matches every path,
// which callers have to allow for. Existence, mount points and the trash are left to the platform
// layer. The climb bound builds on both: mayClimbTo asks climbTop, which weighs the mount point
// against the home folder.
bool startsWith(const Components& components, const Components& prefix) {
    if (prefix.size() > components.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (components[i] != prefix[i]) return false;
    }
    return true;
}

// Folders under which the file system mounts removable and network volumes.
const Components kVolumeRoots[] = {{"media"}, {"run", "media"}, {"mnt"}};

Components homeComponents() {
    // An unset HOME gives the same empty list as "/", and callers treat both as having no home
    // folder.
    const char* home = std::getenv("HOME");
    return home == nullptr ? Components{} : normalizedPathComponents(home);
}

}  // namespace

std::vector<std::string> fileUrls(const std::vector<std::string>& paths) {
    std::vector<std::string> urls;
    urls.reserve(paths.size());
    for (const std::string& path : paths) urls.push_back(platform::canonicalPath(path));
    return urls;
}

std::vector<std::string> filePaths(const std::vector<std::string>& urls) {
    return urls;
}

bool fileExists(std::string_view path) {
    return platform::itemExists(path);
}

bool fileStatusAtPath(std::string_view path) {
    return platform::folderExists(path);
}

bool fileStatus(std::string_view url) {
    return fileStatusAtPath(url);
}

std::vector<std::string> normalizedPathComponents(std::string_view path) {
    return platform::resolvedPathSegments(path);
}

bool isVolumePath(std::string_view path) {
    const Components components = normalizedPathComponents(path);
    for (const Components& root : kVolumeRoots) {
        // The size test leaves out the root itself: "/media" is no volume path, "/media/usb" is
        // one.
        if (components.size() > root.size() && startsWith(components, root)) return true;
    }
    return false;
}

bool isUsersPath(std::string_view path) {
    const Components components = normalizedPathComponents(path);
    if (components.size() > 1 && components.front() == "home") return true;
    const Components home = homeComponents();
    // Without the empty test, a missing home would make every path a user's path.
    return !home.empty() && startsWith(components, home);
}

bool isAncestorUrl(std::string_view a, std::string_view b) {
    const Components ca = normalizedPathComponents(a);
    const Components cb = normalizedPathComponents(b);
    // The size test keeps a path from being its own ancestor. The root has no components and so is
    // an ancestor of every other path.
    return ca.size() < cb.size() && startsWith(cb, ca);
}

std::string climbTop(std::string_view folder) {
    const std::string mount = platform::mountPointOf(folder);
    const Components home = homeComponents();
    if (home.empty() || !startsWith(normalizedPathComponents(folder), home)) return mount;
    // A file system mounted inside the home bounds the climb before the home does.
    if (normalizedPathComponents(mount).size() > home.size()) return mount;
    // With home "/home/u" (2 components), a mount at "/" (0) or "/home" (1) ends the climb at the
    // home; "/home/u/disk" (3) was returned above.
    std::string path;
    for (const std::string& part : home) path += "/" + part;
    return path;
}

bool mayClimbTo(std::string_view folder, std::string_view parent) {
    // Compares strings only, so a parent that is not above the folder is turned down before
    // climbTop reads the file system.
    if (!isAncestorUrl(parent, folder)) return false;
    const std::string top = climbTop(folder);
    return normalizedPathComponents(parent) == normalizedPathComponents(top) ||
           isAncestorUrl(top, parent);
}

std::string shortDisplayPath(std::string_view path, double charWidth, double width) {
    const double quotient = width / charWidth;
    // A quotient up to the path's length, or none at all (an endless width), leaves the path
    // whole; below it the limit is a small whole number.
    if (!(quotient < static_cast<double>(utf8Length(path)))) return std::string(path);
    // The lower bound keeps the cast defined for a hugely negative quotient. A limit of 0 or -1
    // lets no parent in, but the last component still appears whole.
    const auto limit = static_cast<std::ptrdiff_t>(std::max(quotient, -1.0));
    const Components parts = normalizedPathComponents(path);
    std::string result = parts.empty() ? std::string() : parts.back();
    bool leftOut = false;
    for (std::ptrdiff_t i = static_cast<std::ptrdiff_t>(parts.size()) - 2; i >= 0; --i) {
        const std::string& part = parts[static_cast<std::size_t>(i)];
        const auto resultLength = static_cast<std::ptrdiff_t>(utf8Length(result));
        // The strict comparison leaves one character for the slash: with limit 10, "photos" and
        // "pic" make 9 and join to "photos/pic", exactly 10.
        if (resultLength + static_cast<std::ptrdiff_t>(utf8Length(part)) < limit) {
            result = part + "/" + result;
            continue;
        }
        const std::ptrdiff_t room = limit - resultLength;
        // Keeps 3 characters for "../", and 4 more for the leading ".../" when components remain
        // above. For "/media/holidays/summer/pictures" at limit 23, "summer/pictures" takes 15 and
        // leaves room 8; 8 - 7 = 1 letter gives ".../h../summer/pictures", 23 characters.
        const std::ptrdiff_t reserve = i == 0 ? 3 : 7;
        if (reserve < room) {
            result = utf8Prefix(part, static_cast<std::size_t>(room - reserve)) + "../" + result;
            leftOut = i > 0;
        } else {
            leftOut = true;
        }
        break;
    }
    return leftOut ? ".../" + result : result;
}

int moveToTrash(const std::vector<std::string>& urls) {
    int moved = 0;
    for (const std::string& url : urls) {
        // A failed item does not end the loop; a count below urls.size() tells that some stayed,
        // not which.
        if (platform::moveItemToTrash(url)) ++moved;
    }
    return moved;
}

}  // namespace gm::sources
