// SPDX-License-Identifier: MIT
#pragma once

// Which application the desktop opens a MIME type with, and changing it. Applications are named
// by their desktop entry ids ("org.example.Viewer.desktop"); every change goes through GIO,
// which writes the user's own mimeapps.list. Main thread only.

#include <optional>
#include <string>
#include <vector>

namespace gm::platform {

// The application the desktop opens the type with, or none.
std::optional<std::string> defaultHandlerForType(const std::string& mimeType);
// Every application registered for the type, in the desktop's order of preference: the
// default first.
std::vector<std::string> handlersForType(const std::string& mimeType);
// Makes the installed application the type's default; false when it is not installed or GIO
// refused.
bool setDefaultHandlerForType(const std::string& mimeType, const std::string& applicationId);
// Removes the user's own choices for the type, the default among them; false when GIO refused.
bool resetHandlersForType(const std::string& mimeType);
// Takes the application out of the type's default and added entries of the user's list, and
// leaves every other entry (other applications', the removed associations) as it was; false
// when the list could not be written.
bool removeOwnHandlerEntries(const std::string& mimeType, const std::string& applicationId);
// Whether a desktop entry of that id is installed where the desktop looks.
bool isApplicationInstalled(const std::string& applicationId);
// The types of the entry's MimeType list that are `parentType` or derive from it.
std::vector<std::string> declaredSubtypes(const std::string& applicationId,
                                          const std::string& parentType);

}  // namespace gm::platform
