// SPDX-License-Identifier: MIT
#include "platform/files/file_path.h"

#include <unistd.h>

#include <vector>

namespace gm::platform {
namespace {

// Turns path text into one comparable form and takes such paths apart. canonicalPath puts the
// current folder before a relative path, has resolvedPathSegments reduce the text to its segments,
// and joins these again with single slashes. The other helpers only look for slashes and dots in
// the text they are given, so they rely on callers passing paths already in that form.
std::string currentFolder() {
    std::string buffer(4096, '\0');
    if (::getcwd(buffer.data(), buffer.size()) == nullptr) return "/";
    buffer.resize(std::char_traits<char>::length(buffer.c_str()));
    return buffer;
}

}  // namespace

std::vector<std::string> resolvedPathSegments(std::string_view path) {
    // Resolved front to back, so that a run of ".." climbs one segment per "..".
    std::vector<std::string> segments;
    std::size_t start = 0;
    // Ends because the last segment takes path.size() as its end, which puts start one past it; a
    // trailing slash only yields an empty part, which is dropped.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(start, end - start);
        if (part == "..") {
            // At the root there is nothing to remove, so "/../a" gives {"a"}.
            if (!segments.empty()) segments.pop_back();
        } else if (!part.empty() && part != ".") {
            segments.emplace_back(part);
        }
        start = end + 1;
    }
    return segments;
}

std::string canonicalPath(std::string_view path) {
    std::string absolute;
    if (path.empty() || path.front() != '/') {
        absolute = currentFolder();
        absolute += '/';
    }
    absolute += path;
    std::string result;
    result.reserve(absolute.size());
    for (const std::string& segment : resolvedPathSegments(absolute)) {
        result += '/';
        result += segment;
    }
    // No segments are left for "/" or "/a/..", and the root still needs its slash.
    return result.empty() ? std::string("/") : result;
}

std::string parentPath(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos || slash == 0) return "/";
    return std::string(path.substr(0, slash));
}

std::string lastPathComponent(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string pathExtension(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    // A leading dot marks a hidden name: ".profile" has no extension, while ".a.txt" gives "txt".
    if (dot == std::string_view::npos || dot == 0) return {};
    return std::string(name.substr(dot + 1));
}

std::string appendPathComponent(std::string_view folder, std::string_view name) {
    std::string result(folder);
    if (result.empty() || result.back() != '/') result += '/';
    result += name;
    return result;
}

bool isPathInside(std::string_view path, std::string_view ancestor) {
    // The root already ends in the slash that the last test looks for after the ancestor, so "/a"
    // would fail there.
    if (ancestor == "/") return !path.empty() && path.front() == '/';
    if (path.size() < ancestor.size() || path.substr(0, ancestor.size()) != ancestor) return false;
    // The match must end at a segment border: "/a/bc" starts with "/a/b", but its character at
    // index 4 is 'c', so it is not inside.
    return path.size() == ancestor.size() || path[ancestor.size()] == '/';
}

}  // namespace gm::platform
