// SPDX-License-Identifier: MIT
#pragma once

// The one canonical form of a file path that pools, watches, favourites and indexes compare:
// absolute, "." and empty segments removed, ".." resolved, no trailing "/" except for the root,
// symbolic links left as they are. Pure string work (the current folder is read only for a
// relative path); any thread.

#include <string>
#include <string_view>
#include <vector>

namespace gm::platform {

// The canonical form of `path`; a relative path is taken from the current folder, an empty
// path gives the current folder.
std::string canonicalPath(std::string_view path);

// The segments of `path` with "." and empty ones dropped and each ".." removing the segment
// before it (never climbing above the root): "/a/b/../../c" gives {"c"}.
std::vector<std::string> resolvedPathSegments(std::string_view path);

// The path without its last component ("/" for "/a" and for "/"); `path` must be canonical.
std::string parentPath(std::string_view path);
// The last component ("" for "/"); `path` must be canonical.
std::string lastPathComponent(std::string_view path);
// The part of the last component after its last dot, "" when there is none or the dot leads.
std::string pathExtension(std::string_view path);
// `folder` + "/" + `name`, without doubling the slash after the root.
std::string appendPathComponent(std::string_view folder, std::string_view name);
// True when `ancestor` equals `path` or is one of its folders; both must be canonical.
bool isPathInside(std::string_view path, std::string_view ancestor);

}  // namespace gm::platform
