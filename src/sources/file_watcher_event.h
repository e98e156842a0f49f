// SPDX-License-Identifier: MIT
#pragma once

// One file-system event as the watcher hands it on: the event id, the path it is about and its
// flag bits, with tests for the flags the picture sources act on. A plain value; any thread.

#include <cstdint>
#include <string>

namespace gm::sources {

struct FileWatcherEvent {
    std::uint64_t id = 0;
    std::string path;
    std::uint32_t flags = 0;

    bool isCreated() const;
    bool isRemoved() const;
    // A rename, unless the extended attributes changed too (then it counts as that change).
    bool isRenamed() const;
    bool isModified() const;
    bool isXattrModified() const;
    bool isFile() const;
    bool isDir() const;
    // Events were lost (queue overflow): everything at or below `path` may have changed.
    bool mustRescan() const;
    // The path followed by the names of the set flags, for diagnostics.
    std::string flagsDescription() const;
};

}  // namespace gm::sources
