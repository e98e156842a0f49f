// SPDX-License-Identifier: MIT
#pragma once

// Stateless helpers over file paths, which stand for file URLs throughout the picture sources:
// conversions, existence tests, normalised components with the volume, users and ancestor tests
// built on them, the shortening of a path for a title, and the move to the trash. Any thread
// (moveToTrash blocks while the file system works).

#include <string>
#include <string_view>
#include <vector>

namespace gm::sources {

// The canonical form of each path, in order.
std::vector<std::string> fileUrls(const std::vector<std::string>& paths);
// The paths of the URLs, in order, as the clipboard takes them.
std::vector<std::string> filePaths(const std::vector<std::string>& urls);

// An item exists at the path (file or folder; links followed).
bool fileExists(std::string_view path);
// A folder exists at the path.
bool fileStatusAtPath(std::string_view path);
bool fileStatus(std::string_view url);

// The path's components with "." and empty ones removed and each ".." taking away the
// component before it; the root and the empty path give no components.
std::vector<std::string> normalizedPathComponents(std::string_view path);
// A path on a mounted volume: below "/media", "/run/media" or "/mnt".
bool isVolumePath(std::string_view path);
// A path in a user's folder: below "/home", or the user's home folder or below it.
bool isUsersPath(std::string_view path);
// True when `a` is a proper ancestor of `b`; strings only, case counts.
bool isAncestorUrl(std::string_view a, std::string_view b);
// The highest folder that a climb up from `folder` may reach: the home folder for a folder in
// it, the top of the folder's file system when that is not the root's (or lies deeper in the
// home), else the root. Reads the file system.
std::string climbTop(std::string_view folder);
// True when `parent` is a folder above `folder` that a climb from it may reach: at or below
// its climbTop. The folder steps and the side bar's Back share this bound.
bool mayClimbTo(std::string_view folder, std::string_view parent);
// The path shortened to about width / charWidth characters for a title; a display text.
std::string shortDisplayPath(std::string_view path, double charWidth, double width);
// Moves each item to the trash; the number that moved.
int moveToTrash(const std::vector<std::string>& urls);

}  // namespace gm::sources
