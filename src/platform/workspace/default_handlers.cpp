// SPDX-License-Identifier: MIT
#include "platform/workspace/default_handlers.h"

#include <fcntl.h>
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <glib/gstdio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/glib_text.h"
#include "platform/workspace/file_link.h"
#include "platform/workspace/replace_access.h"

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

// The list's entries with every line kept, or none when the text is not a key file (with
// GLib's reason in `error` when asked).
KeyFilePtr parseUserList(std::string_view text, GError** error = nullptr) {
    KeyFilePtr keys(g_key_file_new());
    if (!g_key_file_load_from_data(keys.get(), text.data(), text.size(), kKeepEverything, error)) {
        return {};
    }
    return keys;
}

// The text's lines, each with its line break.
std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        lines.push_back(text.substr(at, next - at));
        at = next;
    }
    return lines;
}

// The first line (from 1) that GLib does not read, in a text that it does not read: a text
// that reads up to one line reads up to every line before it, so the line is searched by
// halves.
int firstUnreadableLine(const std::vector<std::string_view>& lines) {
    auto readsUpTo = [&](std::size_t count) {
        if (count == 0) return true;
        const std::string_view& last = lines[count - 1];
        const std::size_t length = std::size_t(last.data() + last.size() - lines[0].data());
        return parseUserList(std::string_view(lines[0].data(), length)) != nullptr;
    };
    std::size_t good = 0;
    std::size_t bad = lines.size();
    while (bad - good > 1) {
        const std::size_t middle = good + (bad - good) / 2;
        (readsUpTo(middle) ? good : bad) = middle;
    }
    return int(std::max<std::size_t>(bad, 1));
}

std::string_view withoutLineBreak(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    return line;
}

// Whether GLib stops at the text's last line because it is an entry with no group before it.
bool endsInEntryBeforeGroup(std::string_view text) {
    GError* error = nullptr;
    if (parseUserList(text, &error)) return false;
    const std::unique_ptr<GError, ErrorFree> owned(error);
    return g_error_matches(error, G_KEY_FILE_ERROR, G_KEY_FILE_ERROR_GROUP_NOT_FOUND);
}

// The user's list as it stands: absent, its text, or why it may not be changed.
struct UserList {
    std::optional<std::string> text;
    std::optional<MimeAppsListProblem> problem;
};

using ProblemKind = MimeAppsListProblem::Kind;

// Why the file cannot be read, in the system's words: GLib's message repeats the path, which
// the panel shows on a line of its own. Opened without waiting, as a FIFO would make it wait.
std::string whyUnreadable(const std::string& file, const char* glibMessage) {
    const int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return std::strerror(errno);
    close(fd);
    return glibMessage;
}

// Why a list may not be written, after its path: at the target of its link when it has one.
std::string readOnlyPhrase(const ReplaceRefusal& refusal, const std::string& file,
                           const FileLink* atTarget) {
    const bool inFile = refusal.where == ReplaceRefusal::Where::file;
    if (atTarget != nullptr) {
        const std::string& route = atTarget->route;
        if (refusal.readOnlyFileSystem) return route + ", which is on a read-only file system";
        return route + (inFile ? ", which is read-only" : ", whose folder is read-only");
    }
    if (refusal.readOnlyFileSystem) return "is on a read-only file system";
    if (inFile) return "is read-only";
    // A link here is one whose target may be written.
    return g_file_test(file.c_str(), G_FILE_TEST_EXISTS) ||
                   g_file_test(file.c_str(), G_FILE_TEST_IS_SYMLINK)
               ? "is in a read-only folder"
               : "cannot be made in a read-only folder";
}

// The list at `file` as a place GIO and this program may not write: both write by renaming a new
// file over the list (GIO in the list's own folder even when it is a link, this program at a
// link's target), which would drop its owner's choice to keep it read-only.
std::optional<MimeAppsListProblem> readOnlyProblem(const std::string& file,
                                                   const std::optional<FileLink>& link) {
    std::optional<ReplaceRefusal> refusal = link ? replaceRefusal(link->target) : std::nullopt;
    const FileLink* atTarget = refusal ? &*link : nullptr;
    if (!refusal) refusal = replaceRefusal(file);
    if (!refusal) return std::nullopt;
    const bool inFile = refusal->where == ReplaceRefusal::Where::file;
    return MimeAppsListProblem{inFile ? ProblemKind::readOnlyFile : ProblemKind::readOnlyFolder,
                               file, 0, readOnlyPhrase(*refusal, file, atTarget)};
}

UserList readUserList(const std::string& file) {
    const auto link = followLink(file);
    // GIO would write a file in the place of a link it cannot write through.
    if (link && link->refusal) {
        return {std::nullopt, MimeAppsListProblem{ProblemKind::link, file, 0, *link->refusal}};
    }
    gchar* raw = nullptr;
    gsize length = 0;
    GError* error = nullptr;
    UserList list;
    if (g_file_get_contents(file.c_str(), &raw, &length, &error)) {
        const GText owned(raw);
        list.text = std::string(raw, length);
    } else {
        const std::unique_ptr<GError, ErrorFree> owned(error);
        if (!g_error_matches(error, G_FILE_ERROR, G_FILE_ERROR_NOENT)) {
            return {std::nullopt, MimeAppsListProblem{ProblemKind::unreadable, file, 0,
                                                      whyUnreadable(file, error->message)}};
        }
    }
    if ((list.problem = readOnlyProblem(file, link))) return list;
    if (list.text && !parseUserList(*list.text)) {
        const auto lines = linesOf(*list.text);
        const int line = firstUnreadableLine(lines);
        const bool named = std::size_t(line) <= lines.size();
        const std::string_view text = named ? withoutLineBreak(lines[line - 1]) : "";
        list.problem = MimeAppsListProblem{ProblemKind::badLine, file, line, std::string(text)};
        if (named) {
            const std::string_view& last = lines[line - 1];
            list.problem->entryBeforeGroup = endsInEntryBeforeGroup(std::string_view(
                list.text->data(), std::size_t(last.data() + last.size() - list.text->data())));
        }
    }
    return list;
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

std::optional<std::string> rawValue(GKeyFile* keys, const std::string& group,
                                    const std::string& key) {
    const GText value(g_key_file_get_value(keys, group.c_str(), key.c_str(), nullptr));
    if (!value) return std::nullopt;
    return std::string(value.get());
}

// A line of a key file as GLib reads it: a group's header with its name, an entry with its
// key, or anything else (a comment or a blank line).
struct KeyFileLine {
    enum class Kind { other, group, entry } kind = Kind::other;
    std::string name;
};

KeyFileLine readLine(std::string_view line) {
    line = withoutLineBreak(line);
    while (!line.empty() && g_ascii_isspace(line.front())) line.remove_prefix(1);
    if (line.empty() || line.front() == '#') return {};
    if (line.front() == '[') {
        return {KeyFileLine::Kind::group, std::string(line.substr(1, line.find(']') - 1))};
    }
    std::string_view key = line.substr(0, line.find('='));
    while (!key.empty() && g_ascii_isspace(key.back())) key.remove_suffix(1);
    return {KeyFileLine::Kind::entry, std::string(key)};
}

// A line of the user's text: what it says and the break that ends it ("\n", "\r\n", or none
// on a last line without one).
struct TextLine {
    std::string body;
    std::string end;
};

TextLine splitLine(std::string_view line) {
    const std::string_view body = withoutLineBreak(line);
    return {std::string(body), std::string(line.substr(body.size()))};
}

// The lines as one text. A line without a break that is no longer last gets `eol`; the text
// ends without a break when `endsOpen`, as the user's did.
std::string joinLines(const std::vector<TextLine>& lines, const std::string& eol, bool endsOpen) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TextLine& line = lines[i];
        const bool broken = line.end.find('\n') != std::string::npos;
        text.append(line.body);
        if (i + 1 == lines.size()) {
            if (!endsOpen || !broken) text.append(line.end);
        } else {
            text.append(line.end);
            if (!broken) text.append(eol);
        }
    }
    return text;
}

// The user's text with the entries of `theirs`: every line stays as the user wrote it, its
// line break included, but for the entries that went (taken out) or changed (given the new
// value); new entries follow the last entry of their group, and new groups come at the end.
// New lines end as the user's first line does, and the text ends without a line break when
// the user's did.
std::string mergedText(std::string_view userText, GKeyFile* theirs) {
    const KeyFilePtr mine = parseUserList(userText);
    const std::vector<std::string_view> userLines = linesOf(userText);
    std::string eol = "\n";
    for (const std::string_view line : userLines) {
        if (line.back() != '\n') continue;
        eol = splitLine(line).end;
        break;
    }
    const bool endsOpen = !userLines.empty() && userLines.back().back() != '\n';
    struct Group {
        std::size_t insertAt = 0;  // after the group's last entry kept, in `out`
        std::set<std::string> keys;
    };
    std::map<std::string, Group> groups;
    std::vector<TextLine> out;
    Group* group = nullptr;
    std::string groupName;
    for (const std::string_view line : userLines) {
        const KeyFileLine read = readLine(line);
        TextLine kept = splitLine(line);
        if (read.kind == KeyFileLine::Kind::entry && group != nullptr) {
            group->keys.insert(read.name);
            const auto value = rawValue(theirs, groupName, read.name);
            if (!value) continue;
            if (value != rawValue(mine.get(), groupName, read.name)) {
                kept.body = read.name + "=" + *value;
            }
            out.push_back(std::move(kept));
            group->insertAt = out.size();
            continue;
        }
        out.push_back(std::move(kept));
        if (read.kind == KeyFileLine::Kind::group) {
            groupName = read.name;
            group = &groups[groupName];
            group->insertAt = out.size();
        }
    }
    // From the last place back, so that the places before stay where they are.
    std::vector<std::pair<std::size_t, std::string>> places;
    for (const auto& [name, spot] : groups) places.emplace_back(spot.insertAt, name);
    std::sort(places.rbegin(), places.rend());
    for (const auto& [at, name] : places) {
        std::vector<TextLine> added;
        for (const std::string& key : keysOf(theirs, name)) {
            if (groups[name].keys.count(key) != 0) continue;
            added.push_back({key + "=" + *rawValue(theirs, name, key), eol});
        }
        out.insert(out.begin() + std::ptrdiff_t(at), added.begin(), added.end());
    }
    for (const std::string& name : groupsOf(theirs)) {
        if (groups.count(name) != 0 || keysOf(theirs, name).empty()) continue;
        if (!out.empty()) out.push_back({"", eol});
        out.push_back({"[" + name + "]", eol});
        for (const std::string& key : keysOf(theirs, name)) {
            out.push_back({key + "=" + *rawValue(theirs, name, key), eol});
        }
    }
    return joinLines(out, eol, endsOpen);
}

bool writeUserList(const std::string& file, const std::string& text) {
    GError* error = nullptr;
    const gboolean done =
        g_file_set_contents(file.c_str(), text.data(), gssize(text.size()), &error);
    return succeeded(done, error);
}

// Writes the list where it is read from: at the target of the link it was (a dotfiles folder's,
// say), made there when it was missing, and the link is put back when GIO wrote a file in its
// place. Both writes replace a whole file by a rename in its own folder.
bool writeUserList(const std::string& file, const std::string& text,
                   const std::optional<FileLink>& link) {
    if (!link) return writeUserList(file, text);
    if (link->refusal || !writeUserList(link->target, text)) return false;
    if (g_file_test(file.c_str(), G_FILE_TEST_IS_SYMLINK)) return true;
    const std::string made = file + ".glintmosaic-link";
    g_unlink(made.c_str());
    return symlink(link->text.c_str(), made.c_str()) == 0 &&
           g_rename(made.c_str(), file.c_str()) == 0;
}

// GIO writes the user's list again from its entries alone and drops the user's comments, and
// writes a file in place of a link; a list it cannot read it takes for empty and writes over.
// Runs a change of GIO's only on a list that reads, then puts the list back as the user wrote
// it, where the user keeps it, with GIO's entries in it.
template <class Change>
bool keepingUsersLines(Change change) {
    const std::string file = userMimeAppsList();
    const UserList before = readUserList(file);
    if (before.problem) return false;
    const auto link = followLink(file);
    const bool result = change();
    // A link to a list not made yet is one to make now, at the link's target.
    if (!before.text && !link) return result;
    const UserList after = readUserList(file);
    // A list that does not read now is left as it is.
    if (!after.text || after.problem) return result;
    const bool linkReplaced = link && !g_file_test(file.c_str(), G_FILE_TEST_IS_SYMLINK);
    if (after.text == before.text && !linkReplaced) return result;
    if (!before.text) {
        writeUserList(file, *after.text, link);
        return result;
    }
    const KeyFilePtr theirs = parseUserList(*after.text);
    writeUserList(file, mergedText(*before.text, theirs.get()), link);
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
    const UserList list = readUserList(file);
    if (list.problem) return false;
    // Without the user's list there is no entry of this program's to remove.
    if (!list.text) return true;
    const KeyFilePtr keys = parseUserList(*list.text);
    bool changed = false;
    for (const char* group : {kDefaultGroup, kAddedGroup}) {
        changed = dropFromList(keys.get(), group, mimeType, applicationId) || changed;
    }
    if (!changed) return true;
    if (!writeUserList(file, mergedText(*list.text, keys.get()), followLink(file))) return false;
    forgetCachedAssociations();
    return true;
}

std::optional<MimeAppsListProblem> mimeAppsListProblem() {
    return readUserList(userMimeAppsList()).problem;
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
