// SPDX-License-Identifier: MIT
#include "platform/files/trash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>

#include "platform/files/file_path.h"
#include "platform/files/trash_folder.h"
#include "platform/files/trash_name.h"
#include "platform/text/glib_text.h"

namespace gm::platform {
namespace {

// Names taken by earlier entries are skipped up to this many times.
constexpr unsigned kMostAttempts = 10000;

// The path as the trash spells it: every byte but the unreserved ones and "/" percent-encoded,
// so that the line holds any name (spaces, line breaks, bytes that are not UTF-8).
std::string percentEncoded(const std::string& path) {
    const GText escaped(g_uri_escape_string(path.c_str(), "/", FALSE));
    return escaped.get();
}

std::string deletionDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

// The info file's text: the trash at the top of a mount names its items from that top.
std::string entryText(const std::string& path, const TrashFolder& folder) {
    std::string original = path;
    if (!folder.top.empty() && isPathInside(path, folder.top) && path != folder.top) {
        original = path.substr(folder.top == "/" ? 1 : folder.top.size() + 1);
    }
    return "[Trash Info]\nPath=" + percentEncoded(original) + "\nDeletionDate=" + deletionDate() +
           "\n";
}

std::size_t nameLimit(const std::string& folder) {
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : NAME_MAX;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const auto n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

enum class Claim { claimed, taken, failed };

// Claims a name in the trash by making its info file, with the entry's text, unless another
// entry has it.
Claim claim(const std::string& info, const std::string& text) {
    const int fd = ::open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return errno == EEXIST ? Claim::taken : Claim::failed;
    const bool written = writeAll(fd, text);
    if (::close(fd) == 0 && written) return Claim::claimed;
    ::unlink(info.c_str());
    return Claim::failed;
}

// Moves the item unless something lies at `to` already (a rename would replace a file or an
// empty folder there); 0 or the error.
int moveWithoutReplacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without that kind of rename: look first.
    struct stat status {};
    if (::lstat(to.c_str(), &status) == 0) return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace

bool moveItemToTrash(const std::string& given) {
    if (given.empty() || given.front() != '/' || given.find('\0') != std::string::npos) {
        return false;
    }
    const std::string path = canonicalPath(given);
    const std::string name = lastPathComponent(path);
    if (name.empty()) return false;
    const auto folder = trashFolderFor(path);
    if (!folder) return false;
    const std::string text = entryText(path, *folder);
    const std::size_t nameMax = nameLimit(folder->info);
    for (unsigned attempt = 1; attempt <= kMostAttempts; ++attempt) {
        const std::string entry = trashEntryName(name, attempt, nameMax);
        if (entry.empty()) return false;
        const std::string info = folder->info + "/" + entry + std::string(kTrashInfoSuffix);
        const Claim claimed = claim(info, text);
        if (claimed == Claim::taken) continue;
        if (claimed == Claim::failed) return false;
        const int error = moveWithoutReplacing(path, folder->files + "/" + entry);
        if (error == 0) return true;
        ::unlink(info.c_str());
        // A file left in the trash without its info file holds the name: try the next one.
        if (error != EEXIST && error != ENOTEMPTY) return false;
    }
    return false;
}

}  // namespace gm::platform
