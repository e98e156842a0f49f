// SPDX-License-Identifier: MIT
#pragma once

// Platform-internal: whether this user may replace a file the way GLib writes one, a new file in
// its folder renamed over it. The file, when it is there, must be writable to the user, and its
// owner must not have made it read-only (which binds the super-user too). Its folder must take new
// files; while the folder is missing, the nearest folder above it that exists must, since the write
// makes the folders first. Any thread.

#include <optional>
#include <string>

namespace gm::platform {

struct ReplaceRefusal {
    enum class Where { file, folder } where;
    bool readOnlyFileSystem = false;  // else the permissions refuse it
};

// Why `path` may not be replaced, or none when it may (or when the write itself is left to say
// why it failed: only permissions and read-only file systems are judged here).
std::optional<ReplaceRefusal> replaceRefusal(const std::string& path);

}  // namespace gm::platform
