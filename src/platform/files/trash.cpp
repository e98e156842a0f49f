// SPDX-License-Identifier: MIT
#include "platform/files/trash.h"

#include <gio/gio.h>

namespace gm::platform {

bool moveItemToTrash(const std::string& path) {
    if (path.empty() || path.find('\0') != std::string::npos) return false;
    // GIO takes the path as bytes and writes the entry's Path= percent-encoded, whatever the
    // name holds (spaces, line breaks, bytes that are not UTF-8).
    GFile* file = g_file_new_for_path(path.c_str());
    GError* error = nullptr;
    const bool done = g_file_trash(file, nullptr, &error) != FALSE;
    if (error != nullptr) g_error_free(error);
    g_object_unref(file);
    return done;
}

}  // namespace gm::platform
