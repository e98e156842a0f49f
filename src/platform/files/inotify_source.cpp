// SPDX-License-Identifier: MIT
#include "platform/files/inotify_source.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/files/file_path.h"

namespace gm::platform {
namespace {

namespace flags = file_event_flags;

constexpr std::uint32_t kWatchMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                     IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF |
                                     IN_MOVE_SELF | IN_ONLYDIR | IN_EXCL_UNLINK;
// A folder watched for moves alone raises no record for what happens in it, so a busy folder
// above a shown one (the home folder, /tmp) costs nothing.
constexpr std::uint32_t kMovesMask = IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

std::uint32_t maskFor(InotifySource::Reach reach) {
    return reach == InotifySource::Reach::contents ? kWatchMask : kMovesMask;
}

// The events a mask asks for, without the bits that say how to add the watch.
std::uint32_t eventsOf(std::uint32_t mask) {
    return mask & ~(IN_DONT_FOLLOW | IN_ONLYDIR | IN_EXCL_UNLINK | IN_MASK_ADD);
}

// The kernel's record bits and the event bits they stand for.
struct MaskFlag {
    std::uint32_t mask;
    std::uint32_t flag;
};
constexpr MaskFlag kMaskFlags[] = {
    {IN_CREATE, flags::itemCreated},      {IN_DELETE, flags::itemRemoved},
    {IN_DELETE_SELF, flags::itemRemoved}, {IN_MOVED_FROM, flags::itemRenamed},
    {IN_MOVED_TO, flags::itemRenamed},    {IN_MOVE_SELF, flags::itemRenamed},
    {IN_MODIFY, flags::itemModified},     {IN_CLOSE_WRITE, flags::itemModified},
    {IN_ATTRIB, flags::itemInodeMetaMod},
};

std::uint32_t flagsOf(std::uint32_t mask) {
    std::uint32_t result = 0;
    for (const MaskFlag& entry : kMaskFlags) {
        if ((mask & entry.mask) != 0) result |= entry.flag;
    }
    // Events about the watched folder itself and those flagged IN_ISDIR name folders.
    const bool isDir = (mask & (IN_ISDIR | IN_DELETE_SELF | IN_MOVE_SELF)) != 0;
    if (result != 0) result |= isDir ? flags::itemIsDir : flags::itemIsFile;
    return result;
}

}  // namespace

InotifySource::~InotifySource() {
    if (_fd >= 0) ::close(_fd);
    if (_wakeFd >= 0) ::close(_wakeFd);
}

bool InotifySource::open() {
    if (_fd >= 0) return true;
    _wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (_wakeFd < 0) return false;
    _fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    return _fd >= 0;
}

InotifySource::AddResult InotifySource::add(const std::string& path, std::uint64_t id,
                                            bool followLink, Reach reach) {
    const std::uint32_t mask = maskFor(reach) | (followLink ? 0 : IN_DONT_FOLLOW);
    auto found = _byPath.find(path);
    if (found == _byPath.end()) {
        if (_fd < 0) return AddResult::failed;
        if (_limit != 0 && _byWatch.size() >= _limit) return AddResult::full;
        const int wd = ::inotify_add_watch(_fd, path.c_str(), mask);
        if (wd < 0) return errno == ENOSPC ? AddResult::full : AddResult::failed;
        found = _byPath.emplace(path, Watch{wd, {}, eventsOf(mask)}).first;
        _byWatch[wd].push_back(path);
    } else if (!widen(path, found->second, mask)) {
        return AddResult::failed;
    }
    found->second.ids[id] = reach;
    _pathOfId[id] = path;
    return AddResult::added;
}

// Asks the kernel for more events of a watched folder, by its path: the same watch answers only
// while the path still names that folder.
bool InotifySource::widen(const std::string& path, Watch& watch, std::uint32_t mask) {
    const std::uint32_t events = eventsOf(mask);
    if ((watch.mask & events) == events) return true;
    if (!sameWatch(path, watch, mask | IN_MASK_ADD)) return false;
    watch.mask |= events;
    return true;
}

bool InotifySource::namesWatchedFolder(const std::string& path) {
    const auto found = _byPath.find(path);
    return found != _byPath.end() &&
           sameWatch(path, found->second, found->second.mask | IN_MASK_ADD);
}

// Adds a watch at `path` with `mask`: true when the kernel answers with `watch` itself, so the
// path names its folder. Another folder at the path is left unwatched unless somebody watches it
// already.
bool InotifySource::sameWatch(const std::string& path, const Watch& watch, std::uint32_t mask) {
    const int wd = ::inotify_add_watch(_fd, path.c_str(), mask);
    if (wd == watch.wd) return true;
    if (wd >= 0 && _byWatch.count(wd) == 0) ::inotify_rm_watch(_fd, wd);
    return false;
}

// A folder left with registrations for moves alone asks the kernel for no more than that, so
// that what happens in it wakes nobody; only while the path still names the watched folder.
void InotifySource::narrow(const std::string& path, Watch& watch) {
    const std::uint32_t moves = eventsOf(kMovesMask);
    if ((watch.mask & ~moves) == 0) return;
    const auto& paths = _byWatch[watch.wd];
    const bool contents = std::any_of(paths.begin(), paths.end(), [&](const std::string& p) {
        return _byPath.at(p).reportsContents();
    });
    if (contents) return;
    // Asking for fewer events replaces the mask of whatever folder the path names: only the
    // watched one's, looked at just before.
    if (!sameWatch(path, watch, watch.mask | IN_MASK_ADD)) return;
    if (::inotify_add_watch(_fd, path.c_str(), kMovesMask) != watch.wd) return;
    for (const std::string& p : paths) _byPath.at(p).mask = moves;
}

bool InotifySource::Watch::reportsContents() const {
    return std::any_of(ids.begin(), ids.end(),
                       [](const auto& entry) { return entry.second == Reach::contents; });
}

void InotifySource::dropInside(const std::string& path) {
    std::set<int> inside;
    for (auto it = _byPath.lower_bound(path); it != _byPath.end(); ++it) {
        if (!isPathInside(it->first, path)) {
            if (it->first.compare(0, path.size(), path) != 0) break;
            continue;
        }
        inside.insert(it->second.wd);
    }
    for (const int wd : inside) {
        ::inotify_rm_watch(_fd, wd);
        forgetWatch(wd);
    }
}

void InotifySource::remove(std::uint64_t id) {
    const auto owner = _pathOfId.find(id);
    if (owner == _pathOfId.end()) return;
    const std::string path = owner->second;
    _pathOfId.erase(owner);
    auto found = _byPath.find(path);
    found->second.ids.erase(id);
    if (!found->second.ids.empty()) return narrow(path, found->second);
    const int wd = found->second.wd;
    _byPath.erase(found);
    auto& paths = _byWatch[wd];
    paths.erase(std::remove(paths.begin(), paths.end(), path), paths.end());
    // Two paths of one folder (through a link) share the kernel's watch until both let go.
    if (!paths.empty()) return;
    _byWatch.erase(wd);
    ::inotify_rm_watch(_fd, wd);
}

void InotifySource::forgetWatch(int wd) {
    auto found = _byWatch.find(wd);
    if (found == _byWatch.end()) return;
    // The kernel dropped the watch (its folder went away): its registrations end with it, so
    // that a folder made again at the path is watched afresh by whoever asks next.
    for (const std::string& path : found->second) {
        for (const auto& [id, reach] : _byPath[path].ids) _pathOfId.erase(id);
        _byPath.erase(path);
    }
    _byWatch.erase(found);
}

bool InotifySource::wait(int timeoutMs, bool records) {
    struct pollfd fds[2] = {{_wakeFd, POLLIN, 0}, {_fd, POLLIN, 0}};
    const int n = ::poll(fds, records ? 2 : 1, timeoutMs);
    if (n <= 0) return false;
    if ((fds[0].revents & POLLIN) != 0) {
        std::uint64_t value = 0;
        [[maybe_unused]] const ssize_t ignored = ::read(_wakeFd, &value, sizeof value);
    }
    return records && (fds[1].revents & POLLIN) != 0;
}

void InotifySource::wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(_wakeFd, &one, sizeof one);
}

bool InotifySource::readBytes(std::vector<char>& bytes) {
    bool any = false;
    char buffer[64 * 1024] __attribute__((aligned(alignof(struct inotify_event))));
    for (;;) {
        const ssize_t n = ::read(_fd, buffer, sizeof buffer);
        if (n <= 0) break;
        bytes.insert(bytes.end(), buffer, buffer + n);
        any = true;
    }
    return any;
}

std::vector<RawFileEvent> InotifySource::translate(const std::vector<char>& bytes,
                                                   std::uint64_t& nextId) {
    std::vector<RawFileEvent> out;
    std::size_t offset = 0;
    while (offset + sizeof(struct inotify_event) <= bytes.size()) {
        struct inotify_event header;
        std::memcpy(&header, bytes.data() + offset, sizeof header);
        const char* name = bytes.data() + offset + sizeof header;
        offset += sizeof header + header.len;
        if ((header.mask & IN_Q_OVERFLOW) != 0) {
            out.push_back(
                {{}, {nextId++, {}, flags::mustScanSubDirs | flags::kernelDropped}, true});
            continue;
        }
        if ((header.mask & IN_IGNORED) != 0) {
            forgetWatch(header.wd);
            continue;
        }
        const std::uint32_t eventFlags = flagsOf(header.mask);
        auto found = _byWatch.find(header.wd);
        if (eventFlags == 0 || found == _byWatch.end()) continue;
        const std::string leaf(name, ::strnlen(name, header.len));
        for (const std::string& folder : found->second) {
            // A folder watched for moves alone ends with its move below and reports nothing.
            if (!_byPath.at(folder).reportsContents()) continue;
            std::string path = leaf.empty() ? folder : appendPathComponent(folder, leaf);
            out.push_back({folder, {nextId++, std::move(path), eventFlags}, false});
        }
        // The kernel keeps following a folder moved away, which would report its new content
        // under the old paths and keep a folder made again there unwatched: end the watches of
        // the folder and of everything below it here. A folder deleted while something holds
        // it open ends its watch late; it ends here at once, so one made again is watched.
        if ((header.mask & (IN_MOVED_FROM | IN_ISDIR)) == (IN_MOVED_FROM | IN_ISDIR)) {
            dropInside(appendPathComponent(found->second.front(), leaf));
        }
        if ((header.mask & (IN_MOVE_SELF | IN_DELETE_SELF)) != 0) {
            // A folder moved away takes the folders below it along, and they would go on
            // reporting under their old paths too (its parent, unwatched, told nothing).
            if ((header.mask & IN_MOVE_SELF) != 0) {
                for (const std::string& folder : std::vector<std::string>(found->second)) {
                    dropInside(folder);
                }
            }
            ::inotify_rm_watch(_fd, header.wd);
            forgetWatch(header.wd);
        }
    }
    return out;
}

}  // namespace gm::platform
