// SPDX-License-Identifier: MIT
#include "platform/workspace/file_link.h"

#include <glib.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/text/glib_text.h"

namespace gm::platform {
namespace {

// As many links as the kernel follows in one path before it gives up on a loop.
constexpr int kMaxLinks = 40;

std::string folderOf(const std::string& path) {
    const GText folder(g_path_get_dirname(path.c_str()));
    return folder.get();
}

// The link's text, or none when `path` is no link (or is gone).
std::optional<std::string> linkText(const std::string& path) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return std::nullopt;
    const GText text(g_file_read_link(path.c_str(), nullptr));
    if (!text) return std::nullopt;
    return std::string(text.get());
}

// What a link's text names: a relative text is read against the link's own folder, as the
// system reads it.
std::string resolved(const std::string& link, const std::string& text) {
    if (g_path_is_absolute(text.c_str())) return text;
    return folderOf(link) + "/" + text;
}

// The chain ends at `at`, which is no link: a file, or a name that may be made in its folder.
void settleAt(FileLink& link, const std::string& at, const std::string& leadsTo) {
    link.route = "is a link to " + link.text + leadsTo;
    struct stat status {};
    if (lstat(at.c_str(), &status) == 0) {
        link.target = at;
        return;
    }
    const int error = errno;
    if (error == ENOENT && g_file_test(folderOf(at).c_str(), G_FILE_TEST_IS_DIR)) {
        link.target = at;
        return;
    }
    link.refusal = link.route + (error == ENOENT ? ", whose folder does not exist"
                                                 : ", which cannot be reached (" +
                                                       std::string(std::strerror(error)) + ")");
}

}  // namespace

std::optional<FileLink> followLink(const std::string& path) {
    auto text = linkText(path);
    if (!text) return std::nullopt;
    FileLink link{*text, {}, {}, std::nullopt};
    std::string at = resolved(path, *text);
    for (int followed = 1; followed < kMaxLinks; ++followed) {
        const auto next = linkText(at);
        if (!next) {
            settleAt(link, at, followed == 1 ? "" : ", which leads to " + at);
            return link;
        }
        at = resolved(at, *next);
    }
    link.refusal = "is a link in a loop of links";
    return link;
}

}  // namespace gm::platform
