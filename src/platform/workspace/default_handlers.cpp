// SPDX-License-Identifier: MIT
#include "platform/workspace/default_handlers.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

using KeyFilePtr = std::unique_ptr<GKeyFile, KeyFileFree>;

// The user's list as its bytes, or none when it is absent or cannot be read.
std::optional<std::string> readUserList(const std::string& file) {
    gchar* raw = nullptr;
    gsize length = 0;
    if (!g_file_get_contents(file.c_str(), &raw, &length, nullptr)) return std::nullopt;
    const std::unique_ptr<gchar, TextFree> owned(raw);
    return std::string(raw, length);
}

// The list's entries with every line kept, or none when the text is not a key file.
KeyFilePtr parseUserList(const std::string& text) {
    KeyFilePtr keys(g_key_file_new());
    if (!g_key_file_load_from_data(keys.get(), text.data(), text.size(), kKeepEverything,
                                   nullptr)) {
        return {};
    }
    return keys;
}

std::vector<std::string> takeStrings(gchar** list) {
    std::vector<std::string> result;
    for (gchar** item = list; item != nullptr && *item != nullptr; ++item)
        result.emplace_back(*item);
    g_strfreev(list);
    return result;
}

std::vector<std::string> groupsOf(GKeyFile* keys) {
    return takeStrings(g_key_file_get_groups(keys, nullptr));
}

std::vector<std::string> keysOf(GKeyFile* keys, const std::string& group) {
    return takeStrings(g_key_file_get_keys(keys, group.c_str(), nullptr, nullptr));
}

std::unique_ptr<gchar, TextFree> rawValue(GKeyFile* keys, const std::string& group,
                                          const std::string& key) {
    return std::unique_ptr<gchar, TextFree>(
        g_key_file_get_value(keys, group.c_str(), key.c_str(), nullptr));
}

// Gives `mine` the entries of `theirs`, each in its old place: entries that went are taken out,
// changed ones take the new value, new ones are appended. Comments stay where they were.
void takeEntries(GKeyFile* mine, GKeyFile* theirs) {
    for (const std::string& group : groupsOf(mine)) {
        for (const std::string& key : keysOf(mine, group)) {
            if (const auto value = rawValue(theirs, group, key)) {
                g_key_file_set_value(mine, group.c_str(), key.c_str(), value.get());
            } else {
                g_key_file_remove_key(mine, group.c_str(), key.c_str(), nullptr);
            }
        }
    }
    for (const std::string& group : groupsOf(theirs)) {
        for (const std::string& key : keysOf(theirs, group)) {
            if (g_key_file_has_key(mine, group.c_str(), key.c_str(), nullptr)) continue;
            if (const auto value = rawValue(theirs, group, key)) {
                g_key_file_set_value(mine, group.c_str(), key.c_str(), value.get());
            }
        }
    }
}

// The list as text, with no run of blank lines longer than one: GLib keeps blank lines as lines
// of their group and adds one between groups, so a key added and removed again would leave
// another blank line each time.
std::string textOf(GKeyFile* keys) {
    gsize length = 0;
    const std::unique_ptr<gchar, TextFree> raw(g_key_file_to_data(keys, &length, nullptr));
    std::string text;
    for (gsize i = 0; i < length; ++i) {
        const bool blankRun = raw.get()[i] == '\n' && text.size() >= 2 &&
                              text[text.size() - 1] == '\n' && text[text.size() - 2] == '\n';
        if (!blankRun) text.push_back(raw.get()[i]);
    }
    return text;
}

bool writeUserList(const std::string& file, GKeyFile* keys) {
    const std::string text = textOf(keys);
    GError* error = nullptr;
    const gboolean done =
        g_file_set_contents(file.c_str(), text.data(), gssize(text.size()), &error);
    return succeeded(done, error);
}

// GIO writes the user's list again from its entries alone and drops the user's comments. Runs a
// change of GIO's, then puts the list back as the user wrote it with GIO's entries in it.
template <class Change>
auto keepingUsersLines(Change change) {
    const std::string file = userMimeAppsList();
    const auto beforeText = readUserList(file);
    const KeyFilePtr before = beforeText ? parseUserList(*beforeText) : nullptr;
    auto result = change();
    if (!before) return result;
    const auto afterText = readUserList(file);
    const KeyFilePtr after = afterText ? parseUserList(*afterText) : nullptr;
    // Nothing written (a refused change), or a list that does not read: left as it is.
    if (!after || afterText == beforeText) return result;
    takeEntries(before.get(), after.get());
    writeUserList(file, before.get());
    return result;
}

// GIO reads the user's list again only after a change of its own (or once its file monitor
// reports one): resetting a type nobody uses is such a change, and leaves the entries as they
// are.
void forgetCachedAssociations() {
    keepingUsersLines([] {
        g_app_info_reset_type_associations("application/x-glintmosaic-unused");
        return true;
    });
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
    return keepingUsersLines([&] {
        GError* error = nullptr;
        const gboolean done =
            g_app_info_set_as_default_for_type(app.get(), mimeType.c_str(), &error);
        return succeeded(done, error);
    });
}

bool resetHandlersForType(const std::string& mimeType) {
    return keepingUsersLines([&] {
        g_app_info_reset_type_associations(mimeType.c_str());
        return true;
    });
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
    if (!writeUserList(file, keys.get())) return false;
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
