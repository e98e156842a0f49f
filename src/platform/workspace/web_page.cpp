// SPDX-License-Identifier: MIT
#include "platform/workspace/web_page.h"

#include <gio/gio.h>

namespace gm::platform {

bool openWebPage(const std::string& uri) {
    GError* error = nullptr;
    // GIO picks the application by the URI's scheme, or for a file by its type, as the desktop
    // does, and hands it the URI as it is.
    const gboolean started = g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error);
    if (error != nullptr) g_error_free(error);
    return started && error == nullptr;
}

}  // namespace gm::platform
