// SPDX-License-Identifier: MIT
#include "platform/workspace/applications.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <QIcon>

#include <algorithm>
#include <memory>

#include "platform/graphics/image_qt.h"

namespace gm::platform {
namespace {

// Deleting drops one reference and does not destroy the object outright, since GIO may hold
// references of its own.
template <class T>
struct GObjectDeleter {
    void operator()(T* object) const {
        if (object != nullptr) g_object_unref(object);
    }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectDeleter<T>>;

// The list owns its nodes and one reference to each element, so both go together. A pointer taken
// from a node is good only while the list lives.
struct GListDeleter {
    void operator()(GList* list) const { g_list_free_full(list, g_object_unref); }
};

// GLib gives null for a missing string, which std::string must not be built from. Null becomes an
// empty string, so callers test only for empty().
std::string text(const char* value) {
    return value != nullptr ? std::string(value) : std::string();
}

// The first name of a themed icon that the theme has, drawn at `size` pixels.
Image themedIcon(GIcon* icon, int size) {
    if (icon == nullptr) return {};
    if (G_IS_THEMED_ICON(icon)) {
        const gchar* const* names = g_themed_icon_get_names(G_THEMED_ICON(icon));
        for (; names != nullptr && *names != nullptr; ++names) {
            // An unknown name gives a null icon, and the loop goes on to the next name. The array
            // ends at a null pointer and belongs to the icon.
            const QIcon themed = QIcon::fromTheme(QString::fromUtf8(*names));
            if (!themed.isNull()) return ImageAccess::fromQImage(themed.pixmap(size).toImage());
        }
    } else if (G_IS_FILE_ICON(icon)) {
        GFile* file = g_file_icon_get_file(G_FILE_ICON(icon));
        // The path is a new string that g_free must release, while the GFile above is only
        // borrowed from the icon. A file without a local path gives null here.
        std::unique_ptr<char, decltype(&g_free)> path(g_file_get_path(file), g_free);
        if (path) {
            const QIcon fromFile(QString::fromUtf8(path.get()));
            if (!fromFile.isNull()) return ImageAccess::fromQImage(fromFile.pixmap(size).toImage());
        }
    }
    return {};
}

// GIO makes up "Unnamed" for an entry without a name: such entries are left out.
std::string displayName(GAppInfo* app) {
    if (!g_desktop_app_info_has_key(G_DESKTOP_APP_INFO(app), "Name")) return {};
    std::string name = text(g_app_info_get_display_name(app));
    return name.empty() ? text(g_app_info_get_name(app)) : name;
}

}  // namespace

std::vector<ApplicationInfo> applicationsForType(const std::string& mimeType,
                                                 const std::vector<std::string>& excludedIds,
                                                 int iconSize) {
    std::vector<ApplicationInfo> out;
    const std::unique_ptr<GList, GListDeleter> all(g_app_info_get_all_for_type(mimeType.c_str()));
    for (GList* node = all.get(); node != nullptr; node = node->next) {
        GAppInfo* app = G_APP_INFO(node->data);
        // The desktop-entry calls below need this type, so other kinds of GAppInfo are passed
        // over.
        if (!G_IS_DESKTOP_APP_INFO(app)) continue;
        ApplicationInfo info;
        info.id = text(g_app_info_get_id(app));
        if (std::find(excludedIds.begin(), excludedIds.end(), info.id) != excludedIds.end())
            continue;
        info.desktopFile = text(g_desktop_app_info_get_filename(G_DESKTOP_APP_INFO(app)));
        info.name = displayName(app);
        // Tested before the icon is looked up, so that no image is drawn for an entry that is
        // dropped.
        if (info.desktopFile.empty() || info.name.empty()) continue;
        info.icon = themedIcon(g_app_info_get_icon(app), iconSize);
        out.push_back(std::move(info));
    }
    return out;
}

bool launchApplication(const std::string& desktopFile, const std::vector<std::string>& paths,
                       std::string* error) {
    const GObjectPtr<GDesktopAppInfo> app(
        g_desktop_app_info_new_from_filename(desktopFile.c_str()));
    if (!app) {
        if (error != nullptr) *error = "no application at " + desktopFile;
        return false;
    }
    GList* uris = nullptr;
    for (const auto& path : paths) {
        const GObjectPtr<GFile> file(g_file_new_for_path(path.c_str()));
        uris = g_list_append(uris, g_file_get_uri(file.get()));
    }
    GError* failure = nullptr;
    // With no paths `uris` is still null, which is GLib's empty list, and the application starts
    // without files.
    const bool launched = g_app_info_launch_uris(G_APP_INFO(app.get()), uris, nullptr, &failure);
    g_list_free_full(uris, g_free);
    if (failure != nullptr) {
        // The message belongs to the error, so it is copied before the error is freed.
        if (error != nullptr) *error = text(failure->message);
        g_error_free(failure);
    }
    return launched;
}

const std::string& ownApplicationId() {
    // Static, so that the returned reference stays valid after the call.
    static const std::string id = "glintmosaic.desktop";
    return id;
}

std::string userApplicationsFolder() {
    // GLib's own answer, read once per process, is the folder its application lookups use.
    return std::string(g_get_user_data_dir()) + "/applications";
}

}  // namespace gm::platform
