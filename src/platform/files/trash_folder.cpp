// SPDX-License-Identifier: MIT
#include "platform/files/trash_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "platform/files/file_path.h"

namespace gm::platform {
namespace {

// $XDG_DATA_HOME, or ~/.local/share when it is unset or not absolute.
std::string dataHome() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/') return canonicalPath(data);
    const char* home = std::getenv("HOME");
    return canonicalPath(std::string(home != nullptr ? home : "/") + "/.local/share");
}

// The device of the nearest folder at or above `path` that is there: the home trash may not
// have been made yet.
std::optional<dev_t> deviceAtOrAbove(std::string path) {
    for (;;) {
        struct stat status {};
        if (::stat(path.c_str(), &status) == 0) return status.st_dev;
        if (path == "/") return std::nullopt;
        path = parentPath(path);
    }
}

bool makeFolders(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0) return S_ISDIR(status.st_mode);
    if (path == "/" || !makeFolders(parentPath(path))) return false;
    return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

// A folder of the user's own at `path` (no link), made when missing.
bool ownFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::geteuid();
}

std::optional<TrashFolder> withSubfolders(const std::string& root, std::string top) {
    TrashFolder folder{root + "/files", root + "/info", std::move(top)};
    if (!ownFolder(folder.files) || !ownFolder(folder.info)) return std::nullopt;
    return folder;
}

// The top of the mount that holds the real folder `folder`, whose device is `device`.
std::string mountTop(std::string folder, dev_t device) {
    while (folder != "/") {
        const std::string parent = parentPath(folder);
        struct stat status {};
        if (::stat(parent.c_str(), &status) != 0 || status.st_dev != device) break;
        folder = parent;
    }
    return folder;
}

// "$top/.Trash/$uid" when the administrator made "$top/.Trash" a sticky folder, else
// "$top/.Trash-$uid".
std::optional<TrashFolder> trashAtTop(const std::string& top) {
    const std::string uid = std::to_string(::geteuid());
    const std::string shared = appendPathComponent(top, ".Trash");
    struct stat status {};
    if (::lstat(shared.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
        (status.st_mode & S_ISVTX) != 0 && ownFolder(shared + "/" + uid)) {
        if (auto folder = withSubfolders(shared + "/" + uid, top)) return folder;
    }
    const std::string own = appendPathComponent(top, ".Trash-" + uid);
    if (!ownFolder(own)) return std::nullopt;
    return withSubfolders(own, top);
}

std::optional<std::string> realFolder(const std::string& path) {
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr),
                                                           &std::free);
    if (!real) return std::nullopt;
    return std::string(real.get());
}

}  // namespace

std::optional<TrashFolder> trashFolderFor(const std::string& path) {
    struct stat item {};
    if (::lstat(path.c_str(), &item) != 0) return std::nullopt;
    const std::string home = dataHome() + "/Trash";
    if (deviceAtOrAbove(home) == item.st_dev) {
        if (!makeFolders(home)) return std::nullopt;
        return withSubfolders(home, {});
    }
    const auto folder = realFolder(parentPath(path));
    if (!folder) return std::nullopt;
    return trashAtTop(mountTop(*folder, item.st_dev));
}

}  // namespace gm::platform
