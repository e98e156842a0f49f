// SPDX-License-Identifier: MIT
#pragma once

// Watches whole folder trees through the inotify table: every folder below a root, found by a
// walk that never follows links and runs in small steps, and folders that appear later (made
// or moved in) as they appear, reporting what was already made in them as made. When the
// user's limit of watches is reached a tree gives up its folders below the root, says so once
// in the log, and is no longer grown; the folders that others registered stay watched. The
// folders above a root (on the way its path is written and on the way its links lead) are
// watched for moves: the kernel's watches follow their folders, so once one of them moves or a
// root goes away, the root's path no longer names the folder watched, and the root is reported
// gone and waited for: the nearest folder above it that is there is watched until a folder is
// at the root's path again, which is then watched and reported as made, with what it holds.
// Private to the file event service, used under its lock.

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/files/inotify_source.h"

namespace gm::platform {

class WatchTrees {
  public:
    explicit WatchTrees(InotifySource& source) : _source(source) {}

    // Starts the tree of `root`, already registered under `id`; its walk follows.
    void add(std::uint64_t id, const std::string& root);
    // Ends the tree registered under `id` with every folder it watches; false for other ids.
    bool remove(std::uint64_t id);
    // Walks up to `budget` folders; true when folders remain to be walked.
    bool walkSome(std::size_t budget);
    bool walking() const;
    // A folder appeared at `path`: every tree that covers it watches it and the folders inside
    // it, and each entry found inside is reported in `made` as made.
    void grow(const std::string& path, std::uint64_t& nextId, std::vector<RawFileEvent>& made);
    // Events were lost: every tree walks again for folders made meanwhile, and a root whose path
    // names another folder by now ends its watches (findLostRoots then reports it gone).
    void walkAgain();
    // The folder at `path` went away: the trees forget the watches that ended with it.
    void forgetEnded(const std::string& path);
    // Looks again at the roots after each read of events: a root whose folder went away, or
    // one above it moved, is reported in `made` as renamed and its watches end; a root that is
    // there again is watched again under its registration and reported in `made` as made, with
    // what it holds; for the others the nearest folder above that is there is watched, so that
    // what is made on the way to the root is read.
    void findLostRoots(std::uint64_t& nextId, std::vector<RawFileEvent>& made);

  private:
    // A watch of a folder above a root, named by its path.
    struct Above {
        std::string path;
        std::uint64_t id = 0;
    };
    enum class RootState { present, lost };
    struct Tree {
        std::string root;
        std::map<std::string, std::uint64_t> folders;  // registrations below the root
        std::deque<std::string> toWalk;
        bool full = false;
        RootState state = RootState::present;
        // While the root is there: the folder its links lead to, and the folders above both
        // paths, watched for moves. While it is gone: the nearest folders above them that are
        // there, watched for what is made in them.
        std::string realRoot;
        std::vector<Above> ancestors;
        std::vector<Above> lookouts;
    };
    enum class Watched { yes, no, full };
    Watched watch(Tree& tree, const std::string& path);
    void walkFolder(Tree& tree, const std::string& path);
    void giveUp(Tree& tree);
    void growIn(std::vector<Tree*> covering, const std::string& path, std::uint64_t& nextId,
                std::vector<RawFileEvent>& made);
    void guard(Tree& tree);
    bool stillNamed(std::uint64_t id, const Tree& tree) const;
    void loseRoot(Tree& tree, std::uint64_t& nextId, std::vector<RawFileEvent>& made);
    void lookFor(std::uint64_t id, Tree& tree, std::uint64_t& nextId,
                 std::vector<RawFileEvent>& made);
    bool watchesAll(const std::vector<Above>& watches, const std::vector<std::string>& paths) const;
    void endAll(std::vector<Above>& watches);

    InotifySource& _source;
    std::map<std::uint64_t, Tree> _trees;
    std::uint64_t _nextFolderId = std::uint64_t{1} << 63;  // apart from callers' ids
};

}  // namespace gm::platform
