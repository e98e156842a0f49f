// SPDX-License-Identifier: MIT
// The trees' roots: the folders above each root, watched for moves while the root is there, and
// the watch on the nearest folder above it while it is gone.

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "platform/files/directory_listing.h"
#include "platform/files/file_path.h"
#include "platform/files/watch_trees.h"

namespace gm::platform {
namespace {

// The folder `path` names through its links; the path itself when it cannot be resolved.
std::string resolvedFolder(const std::string& path) {
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr),
                                                           &std::free);
    return real ? std::string(real.get()) : path;
}

// The nearest folder above `path` that is there ("/" at the latest).
std::string nearestFolderAbove(const std::string& path) {
    std::string above = parentPath(path);
    while (above != "/" && !folderExists(above)) above = parentPath(above);
    return above;
}

RawFileEvent rootEvent(const std::string& root, std::uint64_t& nextId, std::uint32_t change) {
    return {root, {nextId++, root, change | file_event_flags::itemIsDir}, false};
}

}  // namespace

// Each folder above the root is watched for its own moves: moving one takes the root along
// under another path, without a word from the root's own watch. A link on the way leads to
// folders of its own, whose moves take the root's folder away from the path just as well.
// Folders that cannot be watched (the limit of watches) are left out, as before any was.
void WatchTrees::guard(Tree& tree) {
    tree.realRoot = resolvedFolder(tree.root);
    for (const std::string& start : {tree.root, tree.realRoot}) {
        for (std::string above = start; above != "/";) {
            above = parentPath(above);
            const bool known = std::any_of(tree.ancestors.begin(), tree.ancestors.end(),
                                           [&](const Above& a) { return a.path == above; });
            if (known) continue;
            const std::uint64_t id = _nextFolderId++;
            if (_source.add(above, id, true, InotifySource::Reach::moves) ==
                InotifySource::AddResult::added) {
                tree.ancestors.push_back({above, id});
            }
        }
    }
}

// The root's path names the folder watched while neither it nor a folder above it moved away.
bool WatchTrees::stillNamed(std::uint64_t id, const Tree& tree) const {
    if (!_source.isActive(id)) return false;
    return std::all_of(tree.ancestors.begin(), tree.ancestors.end(),
                       [&](const Above& a) { return _source.isActive(a.id); });
}

// The root's path no longer names the folder watched: what its watches would report from now
// on happens elsewhere, so they end (the root's own registration with them), and the root is
// reported as renamed away, as its own move is.
void WatchTrees::loseRoot(Tree& tree, std::uint64_t& nextId, std::vector<RawFileEvent>& made) {
    tree.state = RootState::lost;
    endAll(tree.ancestors);
    _source.dropInside(tree.root);
    made.push_back(rootEvent(tree.root, nextId, file_event_flags::itemRenamed));
}

void WatchTrees::findLostRoots(std::uint64_t& nextId, std::vector<RawFileEvent>& made) {
    for (auto& [id, tree] : _trees) {
        if (tree.state == RootState::present) {
            if (stillNamed(id, tree)) continue;
            loseRoot(tree, nextId, made);
        }
        lookFor(id, tree, nextId, made);
    }
}

// Watching the folders above comes before looking at the root again, so a folder made on the
// way to the root in between is found by the look or reported by the new watch. Each round
// that finds no root moves the watches down to deeper folders that are there; a few rounds
// cover any plausible race, and the next read of events looks again. The way through the
// root's links is watched too, so that a folder coming back at a link's end is seen.
void WatchTrees::lookFor(std::uint64_t id, Tree& tree, std::uint64_t& nextId,
                         std::vector<RawFileEvent>& made) {
    constexpr int kRounds = 8;
    for (int round = 0; round < kRounds; ++round) {
        if (_source.add(tree.root, id) == InotifySource::AddResult::added) {
            endAll(tree.lookouts);
            tree.state = RootState::present;
            guard(tree);
            made.push_back(rootEvent(tree.root, nextId, file_event_flags::itemCreated));
            if (!tree.full) growIn({&tree}, tree.root, nextId, made);
            return;
        }
        std::vector<std::string> above{nearestFolderAbove(tree.root)};
        std::string realAbove = nearestFolderAbove(tree.realRoot);
        if (realAbove != above.front()) above.push_back(std::move(realAbove));
        if (watchesAll(tree.lookouts, above)) return;
        endAll(tree.lookouts);
        for (std::string& path : above) {
            const std::uint64_t lookout = _nextFolderId++;
            if (_source.add(path, lookout) != InotifySource::AddResult::added) continue;
            tree.lookouts.push_back({std::move(path), lookout});
        }
    }
}

bool WatchTrees::watchesAll(const std::vector<Above>& watches,
                            const std::vector<std::string>& paths) const {
    if (watches.size() != paths.size()) return false;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (watches[i].path != paths[i] || !_source.isActive(watches[i].id)) return false;
    }
    return true;
}

void WatchTrees::endAll(std::vector<Above>& watches) {
    for (const Above& watch : watches) _source.remove(watch.id);
    watches.clear();
}

}  // namespace gm::platform
