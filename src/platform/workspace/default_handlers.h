// SPDX-License-Identifier: MIT
#pragma once

// Which application the desktop opens a MIME type with, and changing it. Applications are named
// by their desktop entry ids ("org.example.Viewer.desktop"); every change goes through GIO,
// which writes the user's own mimeapps.list, and keeps the user's lines. A list that is there
// but does not read is never changed: GIO would take it for empty and write over it. A list
// that is a link is written at the link's target, and the link stays. A list this user may not
// write, or one in a folder that takes no new files, is left as it is: GIO would put a new file
// in the place of a read-only one. Main thread only.

#include <optional>
#include <string>
#include <vector>

namespace gm::platform {

// Why the user's mimeapps.list may not be changed.
struct MimeAppsListProblem {
    enum class Kind {
        unreadable,  // the file could not be read; `detail` says why
        // `line` is none of a group header, an entry or a comment, or an entry that comes before
        // any group header (`entryBeforeGroup`)
        badLine,
        // a link that cannot be written through (a loop, or a target whose folder does not
        // exist); `detail` says why ("is a link to ...")
        link,
        // the list (at a link's target, for a link) is read-only to this user: GIO would rename a
        // new file over it; `detail` says so ("is read-only")
        readOnlyFile,
        // the folder the list is written in is read-only: GIO could not write it; `detail` says so
        readOnlyFolder,
    };
    Kind kind = Kind::unreadable;
    std::string file;
    int line = 0;        // from 1, for a bad line; 0 otherwise
    std::string detail;  // that line as it stands (its bytes), or why the file may not be changed
    bool entryBeforeGroup = false;  // the line is an entry, and no group header comes before it
};

// The problem of the user's list, or none when it may be changed (it reads and may be written,
// or it is absent where it may be made).
std::optional<MimeAppsListProblem> mimeAppsListProblem();
// The application the desktop opens the type with, or none.
std::optional<std::string> defaultHandlerForType(const std::string& mimeType);
// Every application registered for the type, in the desktop's order of preference: the
// default first.
std::vector<std::string> handlersForType(const std::string& mimeType);
// Makes the installed application the type's default; false when it is not installed, the
// user's list may not be changed, or GIO refused.
bool setDefaultHandlerForType(const std::string& mimeType, const std::string& applicationId);
// Removes the user's own choices for the type, the default among them; false when the user's
// list may not be changed.
bool resetHandlersForType(const std::string& mimeType);
// Takes the application out of the type's default and added entries of the user's list, and
// leaves every other entry (other applications', the removed associations) as it was; false
// when the list may not be changed or could not be written.
bool removeOwnHandlerEntries(const std::string& mimeType, const std::string& applicationId);
// Whether a desktop entry of that id is installed where the desktop looks.
bool isApplicationInstalled(const std::string& applicationId);
// The types of the entry's MimeType list that are `parentType` or derive from it.
std::vector<std::string> declaredSubtypes(const std::string& applicationId,
                                          const std::string& parentType);

}  // namespace gm::platform
