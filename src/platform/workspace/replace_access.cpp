// SPDX-License-Identifier: MIT
#include "platform/workspace/replace_access.h"

#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/text/glib_text.h"

namespace gm::platform {
namespace {

std::string parentOf(const std::string& path) {
    const GText folder(g_path_get_dirname(path.c_str()));
    return folder.get();
}

// The error of `access` when it refuses for a reason of the rights given: none otherwise.
std::optional<int> deniedBy(const std::string& path, int mode) {
    if (access(path.c_str(), mode) == 0) return std::nullopt;
    const int error = errno;
    if (error == EACCES || error == EPERM || error == EROFS) return error;
    return std::nullopt;
}

// The folder that a write into `folder` makes its new entry in: the folder itself, or the
// nearest one above it that exists.
std::string existingFolder(std::string folder) {
    while (!g_file_test(folder.c_str(), G_FILE_TEST_EXISTS)) {
        std::string parent = parentOf(folder);
        if (parent == folder) break;
        folder = std::move(parent);
    }
    return folder;
}

// Whether the file's owner took away the permission to write it: that choice binds whoever runs
// the program, the super-user too, whom `access` lets write anything.
bool madeReadOnly(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           (status.st_mode & S_IWUSR) == 0;
}

}  // namespace

std::optional<ReplaceRefusal> replaceRefusal(const std::string& path) {
    using Where = ReplaceRefusal::Where;
    if (g_file_test(path.c_str(), G_FILE_TEST_EXISTS)) {
        if (const auto error = deniedBy(path, W_OK))
            return ReplaceRefusal{Where::file, *error == EROFS};
        if (madeReadOnly(path)) return ReplaceRefusal{Where::file, false};
    }
    if (const auto error = deniedBy(existingFolder(parentOf(path)), W_OK | X_OK)) {
        return ReplaceRefusal{Where::folder, *error == EROFS};
    }
    return std::nullopt;
}

}  // namespace gm::platform
