// SPDX-License-Identifier: MIT
#include "platform/workspace/default_handlers.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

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

}  // namespace

std::optional<std::string> defaultHandlerForType(const std::string& mimeType) {
    const AppPtr app(g_app_info_get_default_for_type(mimeType.c_str(), FALSE));
    if (!app) return std::nullopt;
    return idOf(app.get());
}

std::vector<std::string> handlersForType(const std::string& mimeType) {
    const std::unique_ptr<GList, ListFree> apps(g_app_info_get_all_for_type(mimeType.c_str()));
    std::vector<std::string> ids;
    for (GList* item = apps.get(); item != nullptr; item = item->next) {
        ids.push_back(idOf(G_APP_INFO(item->data)));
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
