// SPDX-License-Identifier: MIT
#include "platform/application/help_page.h"

#include <glib.h>

#include <vector>

#include "platform/text/glib_text.h"

namespace gm::platform {
namespace {

constexpr const char* kInstalledPage = "doc/glintmosaic/help.html";
constexpr const char* kBuildPage = "data/help.html";

// The folder of the running program's file; empty when the system does not say.
std::string programFolder() {
    const GText program(g_file_read_link("/proc/self/exe", nullptr));
    if (!program) return {};
    const GText folder(g_path_get_dirname(program.get()));
    return folder.get();
}

std::vector<std::string> helpPagePlaces() {
    const std::string program = programFolder();
    std::vector<std::string> places{std::string(g_get_user_data_dir()) + "/" + kInstalledPage};
    if (!program.empty()) places.push_back(program + "/../share/" + kInstalledPage);
    for (const gchar* const* folder = g_get_system_data_dirs(); *folder != nullptr; ++folder) {
        places.push_back(std::string(*folder) + "/" + kInstalledPage);
    }
    if (!program.empty()) places.push_back(program + "/" + kBuildPage);
    return places;
}

}  // namespace

std::optional<std::string> helpPageUrl() {
    for (const std::string& place : helpPagePlaces()) {
        if (!g_file_test(place.c_str(), G_FILE_TEST_IS_REGULAR)) continue;
        // Without "..", and escaped byte for byte: a folder name that is not UTF-8 travels as
        // escapes.
        const GText clean(g_canonicalize_filename(place.c_str(), nullptr));
        const GText uri(g_filename_to_uri(clean.get(), nullptr, nullptr));
        if (uri) return std::string(uri.get());
    }
    return std::nullopt;
}

}  // namespace gm::platform
