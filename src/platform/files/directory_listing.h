// SPDX-License-Identifier: MIT
#pragma once

// Reads what the file system records about an item and lists a folder one level deep, with one
// statx call per entry, or only for the entries whose kind the folder itself does not record.
// Times are seconds since 1970-01-01 00:00:00 UTC. Any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gm::platform {

enum class FileKind { file, directory, symlink, other };

struct FileInfo {
    FileKind kind = FileKind::other;
    std::uint64_t size = 0;              // bytes
    double modificationTime = 0;         // content modification
    std::optional<double> creationTime;  // birth time, where the file system records it
};

struct DirectoryEntry {
    std::string name;
    FileInfo info;
    // False when only `info.kind` was read (a listing with EntryDetails::kindWhereKnown); size
    // and times are then 0 and none.
    bool detailed = true;
};

enum class LinkHandling { follow, noFollow };
enum class HiddenEntries { skip, include };
// What a listing reads of each entry: everything, with one status read per entry; or, for the
// plain files, folders and special files whose type the folder records, only that type, and
// everything for links and for entries of a file system that records no type.
enum class EntryDetails { all, kindWhereKnown };

// What the file system records about the item at `path`; none when it cannot be read.
std::optional<FileInfo> fileInfo(std::string_view path, LinkHandling links);
// True when an item exists at `path` (links followed, so a dangling link does not exist).
bool itemExists(std::string_view path);
// True when a folder exists at `path` (links followed).
bool folderExists(std::string_view path);
// The top folder of the file system that holds `path` (canonical): its highest folder on the
// same device, "/" on the root's. A path that does not exist answers for its nearest existing
// folder.
std::string mountPointOf(std::string_view path);

// The entries of the folder at `path` without "." and "..", in the order the file system gives
// them; links among the entries are not followed. Entries whose status is read and cannot be
// are left out. None when the folder cannot be opened.
std::optional<std::vector<DirectoryEntry>> listDirectory(std::string_view path,
                                                         HiddenEntries hidden,
                                                         EntryDetails details = EntryDetails::all);

}  // namespace gm::platform
