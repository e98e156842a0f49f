// SPDX-License-Identifier: MIT
#include "platform/files/watch_trees.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <iterator>
#include <memory>
#include <optional>

#include "platform/files/file_path.h"

namespace gm::platform {
namespace {

struct Entry {
    std::string name;
    bool isFolder = false;
};

struct WatchDirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

bool isFolderEntry(int dirFd, const struct dirent& entry) {
    if (entry.d_type != DT_UNKNOWN) return entry.d_type == DT_DIR;
    struct stat st {};
    return ::fstatat(dirFd, entry.d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
}

// The entries of the folder at `path`; a link there is followed only with `followLink`, links
// inside it count as files. None when it cannot be opened as a folder.
std::optional<std::vector<Entry>> entriesOf(const std::string& path, bool followLink) {
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW);
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0) return std::nullopt;
    std::unique_ptr<DIR, WatchDirCloser> dir(::fdopendir(fd));
    if (!dir) {
        ::close(fd);
        return std::nullopt;
    }
    std::vector<Entry> entries;
    while (const struct dirent* ent = ::readdir(dir.get())) {
        const std::string_view name = ent->d_name;
        if (name == "." || name == "..") continue;
        entries.push_back({std::string(name), isFolderEntry(fd, *ent)});
    }
    return entries;
}

void reportLimitOnce(const std::string& root) {
    static bool said = false;
    if (said) return;
    said = true;
    std::fprintf(stderr,
                 "[Files] The limit of inotify watches is reached (fs.inotify.max_user_watches): "
                 "below %s, and below any folder that reaches it later, only the folders that "
                 "are open are watched for changes.\n",
                 root.c_str());
}

}  // namespace

void WatchTrees::add(std::uint64_t id, const std::string& root) {
    Tree& tree = _trees[id];
    tree.root = root;
    tree.toWalk.push_back(root);
    guard(tree);
}

bool WatchTrees::remove(std::uint64_t id) {
    const auto found = _trees.find(id);
    if (found == _trees.end()) return false;
    endAll(found->second.lookouts);
    endAll(found->second.ancestors);
    for (const auto& [path, folder] : found->second.folders) _source.remove(folder);
    _trees.erase(found);
    return true;
}

bool WatchTrees::walking() const {
    for (const auto& [id, tree] : _trees) {
        if (!tree.toWalk.empty()) return true;
    }
    return false;
}

bool WatchTrees::walkSome(std::size_t budget) {
    for (auto& [id, tree] : _trees) {
        while (budget > 0 && !tree.toWalk.empty()) {
            const std::string path = std::move(tree.toWalk.front());
            tree.toWalk.pop_front();
            walkFolder(tree, path);
            --budget;
        }
    }
    return walking();
}

WatchTrees::Watched WatchTrees::watch(Tree& tree, const std::string& path) {
    if (path == tree.root) return Watched::yes;
    const auto known = tree.folders.find(path);
    if (known != tree.folders.end() && _source.isActive(known->second)) return Watched::yes;
    const std::uint64_t folder = _nextFolderId++;
    switch (_source.add(path, folder, false)) {
        case InotifySource::AddResult::added:
            tree.folders[path] = folder;
            return Watched::yes;
        case InotifySource::AddResult::full:
            return Watched::full;
        case InotifySource::AddResult::failed:
            break;
    }
    return Watched::no;
}

// Watches the folders directly inside `path` and queues them; the tree's root is the one
// folder reached through a link, as a folder scanner follows it.
void WatchTrees::walkFolder(Tree& tree, const std::string& path) {
    const auto entries = entriesOf(path, path == tree.root);
    if (!entries) return;
    for (const Entry& entry : *entries) {
        if (!entry.isFolder) continue;
        const std::string inner = appendPathComponent(path, entry.name);
        const Watched watched = watch(tree, inner);
        if (watched == Watched::full) return giveUp(tree);
        if (watched == Watched::yes) tree.toWalk.push_back(inner);
    }
}

void WatchTrees::giveUp(Tree& tree) {
    reportLimitOnce(tree.root);
    for (const auto& [path, folder] : tree.folders) _source.remove(folder);
    tree.folders.clear();
    tree.toWalk.clear();
    tree.full = true;
}

void WatchTrees::grow(const std::string& path, std::uint64_t& nextId,
                      std::vector<RawFileEvent>& made) {
    std::vector<Tree*> covering;
    for (auto& [id, tree] : _trees) {
        if (!tree.full && path != tree.root && isPathInside(path, tree.root)) {
            covering.push_back(&tree);
        }
    }
    growIn(std::move(covering), path, nextId, made);
}

// Depth first; each folder is watched before it is read, so what is made in it later raises
// its own events and what was made before is found here. A root is read through a link, as its
// walk reads it.
void WatchTrees::growIn(std::vector<Tree*> covering, const std::string& path, std::uint64_t& nextId,
                        std::vector<RawFileEvent>& made) {
    std::vector<std::string> pending{path};
    while (!pending.empty() && !covering.empty()) {
        const std::string folder = std::move(pending.back());
        pending.pop_back();
        bool watched = false;
        bool isRoot = false;
        for (std::size_t i = covering.size(); i > 0; --i) {
            isRoot |= folder == covering[i - 1]->root;
            const Watched w = watch(*covering[i - 1], folder);
            if (w == Watched::full) {
                giveUp(*covering[i - 1]);
                covering.erase(covering.begin() + static_cast<std::ptrdiff_t>(i - 1));
            }
            watched |= w == Watched::yes;
        }
        const auto entries = watched ? entriesOf(folder, isRoot) : std::nullopt;
        if (!entries) continue;
        for (const Entry& entry : *entries) {
            std::string inner = appendPathComponent(folder, entry.name);
            const std::uint32_t kind =
                entry.isFolder ? file_event_flags::itemIsDir : file_event_flags::itemIsFile;
            made.push_back(
                {folder, {nextId++, inner, file_event_flags::itemCreated | kind}, false});
            if (entry.isFolder) pending.push_back(std::move(inner));
        }
    }
}

void WatchTrees::forgetEnded(const std::string& path) {
    for (auto& [id, tree] : _trees) {
        for (auto it = tree.folders.lower_bound(path); it != tree.folders.end();) {
            if (it->first.compare(0, path.size(), path) != 0) break;
            const bool ended = isPathInside(it->first, path) && !_source.isActive(it->second);
            it = ended ? tree.folders.erase(it) : std::next(it);
        }
    }
}

void WatchTrees::walkAgain() {
    for (auto& [id, tree] : _trees) {
        // A lost move of a folder above the root may have left the root's path naming another
        // folder: its watches end, and the root is looked for as a gone one is.
        if (tree.state == RootState::present && !_source.namesWatchedFolder(tree.root)) {
            _source.dropInside(tree.root);
        }
        if (!tree.full && tree.toWalk.empty()) tree.toWalk.push_back(tree.root);
    }
}

}  // namespace gm::platform
