// SPDX-License-Identifier: MIT
#include "platform/workspace/default_handlers.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <algorithm>
#include <memory>

namespace gm::platform {
namespace {

struct ObjectUnref {
    void operator()(gpointer object) const {
        if (object != nullptr) g_object_unref(object);
    }
};
using AppPtr = std::unique_ptr<GAppInfo, ObjectUnref>;

struct ListFree {
    void operator()(GList* list) const { g_list_free_full(list, g_object_unref); }
};

struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};

AppPtr installedApp(const std::string& id) {
    return AppPtr(G_APP_INFO(g_desktop_app_info_new(id.c_str())));
}

std::string idOf(GAppInfo* app) {
    const char* id = g_app_info_get_id(app);
    return id != nullptr ? std::string(id) : std::string();
}

// GIO reports refusals through an error; a refused change must not read as done.
bool succeeded(gboolean done, GError* error) {
    const std::unique_ptr<GError, ErrorFree> owned(error);
    return done && error == nullptr;
}

struct KeyFileFree {
    void operator()(GKeyFile* keys) const { g_key_file_free(keys); }
};

struct TextFree {
    void operator()(gchar* text) const { g_free(text); }
};

constexpr const char* kDefaultGroup = "Default Applications";
constexpr const char* kAddedGroup = "Added Associations";
// Comments and translations stay as the user wrote them.
constexpr GKeyFileFlags kKeepEverything =
    GKeyFileFlags(G_KEY_FILE_KEEP_COMMENTS | G_KEY_FILE_KEEP_TRANSLATIONS);

// The list GIO writes the user's choices to.
std::string userMimeAppsList() {
    return std::string(g_get_user_config_dir()) + "/mimeapps.list";
}

// Takes the id out of the type's list in the group, dropping a list left empty; true when the
// list changed.
bool dropFromList(GKeyFile* keys, const char* group, const std::string& mimeType,
                  const std::string& id) {
    gsize count = 0;
    gchar** const list = g_key_file_get_string_list(keys, group, mimeType.c_str(), &count, nullptr);
    if (list == nullptr) return false;
    std::vector<const gchar*> kept;
    for (gsize i = 0; i < count; ++i) {
        if (id != list[i]) kept.push_back(list[i]);
    }
    const bool changed = kept.size() != count;
    if (changed && kept.empty()) {
        g_key_file_remove_key(keys, group, mimeType.c_str(), nullptr);
    } else if (changed) {
        g_key_file_set_string_list(keys, group, mimeType.c_str(), kept.data(), kept.size());
    }
    g_strfreev(list);
    return changed;
}

// GIO reads the user's list again only after a change of its own (or once its file monitor
// reports one): resetting a type nobody uses is such a change, and leaves the list as it is.
void forgetCachedAssociations() {
    g_app_info_reset_type_associations("application/x-glintmosaic-unused");
}

}  // namespace

std::optional<std::string> defaultHandlerForType(const std::string& mimeType) {
    const AppPtr app(g_app_info_get_default_for_type(mimeType.c_str(), FALSE));
    if (!app) return std::nullopt;
    return idOf(app.get());
}

std::vector<std::string> handlersForType(const std::string& mimeType) {
    const std::unique_ptr<GList, ListFree> apps(g_app_info_get_all_for_type(mimeType.c_str()));
    std::vector<std::string> ids;
    // GIO lists the user's added associations first, which need not start with the default
    // chosen under [Default Applications]: the default leads here.
    if (auto chosen = defaultHandlerForType(mimeType)) ids.push_back(*chosen);
    for (GList* item = apps.get(); item != nullptr; item = item->next) {
        std::string id = idOf(G_APP_INFO(item->data));
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(std::move(id));
    }
    return ids;
}

bool setDefaultHandlerForType(const std::string& mimeType, const std::string& applicationId) {
    const AppPtr app = installedApp(applicationId);
    if (!app) return false;
    GError* error = nullptr;
    const gboolean done = g_app_info_set_as_default_for_type(app.get(), mimeType.c_str(), &error);
    return succeeded(done, error);
}

bool resetHandlersForType(const std::string& mimeType) {
    g_app_info_reset_type_associations(mimeType.c_str());
    return true;
}

bool removeOwnHandlerEntries(const std::string& mimeType, const std::string& applicationId) {
    const std::string file = userMimeAppsList();
    const std::unique_ptr<GKeyFile, KeyFileFree> keys(g_key_file_new());
    GError* error = nullptr;
    if (!g_key_file_load_from_file(keys.get(), file.c_str(), kKeepEverything, &error)) {
        // Without the user's list there is no entry of this program's to remove.
        const bool missing = g_error_matches(error, G_FILE_ERROR, G_FILE_ERROR_NOENT);
        g_error_free(error);
        return missing;
    }
    bool changed = false;
    for (const char* group : {kDefaultGroup, kAddedGroup}) {
        changed = dropFromList(keys.get(), group, mimeType, applicationId) || changed;
    }
    if (!changed) return true;
    gsize length = 0;
    const std::unique_ptr<gchar, TextFree> text(g_key_file_to_data(keys.get(), &length, nullptr));
    if (!succeeded(g_file_set_contents(file.c_str(), text.get(), gssize(length), &error), error)) {
        return false;
    }
    forgetCachedAssociations();
    return true;
}

bool isApplicationInstalled(const std::string& applicationId) {
    return installedApp(applicationId) != nullptr;
}

std::vector<std::string> declaredSubtypes(const std::string& applicationId,
                                          const std::string& parentType) {
    std::vector<std::string> result;
    const AppPtr app = installedApp(applicationId);
    if (!app) return result;
    const char* const* types = g_app_info_get_supported_types(app.get());
    for (; types != nullptr && *types != nullptr; ++types) {
        if (g_content_type_is_a(*types, parentType.c_str())) result.emplace_back(*types);
    }
    return result;
}

}  // namespace gm::platform
