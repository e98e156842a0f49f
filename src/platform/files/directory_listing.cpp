// SPDX-License-Identifier: MIT
#include "platform/files/directory_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <memory>

#include "platform/files/file_path.h"

namespace gm::platform {
namespace {

// Answers questions about paths and lists folders using Linux file status calls. Single lookups
// and the listing both go through one statx helper, which turns a failed call into an empty
// optional, so callers see a missing item and an unreadable one alike. The listing can skip that
// call for an entry whose kind the folder already records. Finding a mount point works
// differently, by comparing device numbers up the chain of parents.
constexpr unsigned kStatxMask = STATX_TYPE | STATX_SIZE | STATX_MTIME | STATX_BTIME;

// The nanoseconds count forward even before 1970: -1 s and 750000000 ns give -0.25.
double seconds(const struct statx_timestamp& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

FileKind kindOf(std::uint16_t mode) {
    if (S_ISREG(mode)) return FileKind::file;
    if (S_ISDIR(mode)) return FileKind::directory;
    if (S_ISLNK(mode)) return FileKind::symlink;
    return FileKind::other;
}

FileInfo infoFrom(const struct statx& st) {
    FileInfo info;
    info.kind = kindOf(st.stx_mode);
    info.size = st.stx_size;
    info.modificationTime = seconds(st.stx_mtime);
    // Not every file system records a birth time; the mask says whether this one did.
    if ((st.stx_mask & STATX_BTIME) != 0) info.creationTime = seconds(st.stx_btime);
    return info;
}

std::optional<FileInfo> statAt(int dirFd, const char* path, int flags) {
    struct statx st {};
    if (::statx(dirFd, path, flags | AT_STATX_SYNC_AS_STAT, kStatxMask, &st) != 0) {
        return std::nullopt;
    }
    return infoFrom(st);
}

// Lets unique_ptr close the stream on every return path.
struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// The kind the folder records for an entry, when that is all a listing needs of it.
std::optional<FileKind> recordedKind(unsigned char type) {
    switch (type) {
        case DT_REG:
            return FileKind::file;
        case DT_DIR:
            return FileKind::directory;
        case DT_FIFO:
        case DT_CHR:
        case DT_BLK:
        case DT_SOCK:
            return FileKind::other;
        default:
            // Links (whose own status a listing reports) and entries of unknown type.
            return std::nullopt;
    }
}

// Only the two exact names match: ".git" fails at its second character and "..a" at its third.
bool isDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

}  // namespace

std::optional<FileInfo> fileInfo(std::string_view path, LinkHandling links) {
    // A string_view need not end in a null character, which statx needs, hence the copy.
    const std::string p(path);
    return statAt(AT_FDCWD, p.c_str(), links == LinkHandling::noFollow ? AT_SYMLINK_NOFOLLOW : 0);
}

bool itemExists(std::string_view path) {
    // Links are followed, so a link whose target is gone counts as missing.
    return fileInfo(path, LinkHandling::follow).has_value();
}

bool folderExists(std::string_view path) {
    const auto info = fileInfo(path, LinkHandling::follow);
    return info && info->kind == FileKind::directory;
}

std::string mountPointOf(std::string_view path) {
    const auto deviceOf = [](const std::string& p) -> std::optional<dev_t> {
        struct stat st {};
        if (::stat(p.c_str(), &st) != 0) return std::nullopt;
        return st.st_dev;
    };
    std::string at = canonicalPath(path);
    std::optional<dev_t> device = deviceOf(at);
    // A path that does not exist yet is judged by its nearest ancestor that can be read.
    while (!device && at != "/") {
        at = parentPath(at);
        device = deviceOf(at);
    }
    // Climbs while the parent is on the same device. With a disk mounted at /media/disk,
    // /media/disk/a climbs one step and stops, since /media has another device number.
    while (device && at != "/") {
        const std::string up = parentPath(at);
        if (deviceOf(up) != device) break;
        at = up;
    }
    return at;
}

std::optional<std::vector<DirectoryEntry>> listDirectory(std::string_view path,
                                                         HiddenEntries hidden,
                                                         EntryDetails details) {
    const std::string p(path);
    std::unique_ptr<DIR, DirCloser> dir(::opendir(p.c_str()));
    if (!dir) return std::nullopt;
    // The descriptor belongs to the stream and must not be closed separately.
    const int fd = ::dirfd(dir.get());
    std::vector<DirectoryEntry> entries;
    while (const struct dirent* ent = ::readdir(dir.get())) {
        if (isDotOrDotDot(ent->d_name)) continue;
        if (hidden == HiddenEntries::skip && ent->d_name[0] == '.') continue;
        if (details == EntryDetails::kindWhereKnown) {
            if (const auto kind = recordedKind(ent->d_type)) {
                // Only name and kind are filled in here; size and times keep their defaults.
                DirectoryEntry entry{std::string(ent->d_name), FileInfo{}, false};
                entry.info.kind = *kind;
                entries.push_back(std::move(entry));
                continue;
            }
        }
        auto info = statAt(fd, ent->d_name, AT_SYMLINK_NOFOLLOW);
        // An entry may vanish between being read and being examined; it is left out and the
        // listing goes on.
        if (!info) continue;
        entries.push_back({std::string(ent->d_name), *info});
    }
    return entries;
}

}  // namespace gm::platform
