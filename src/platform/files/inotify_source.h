// SPDX-License-Identifier: MIT
#pragma once

// The inotify descriptor and its table of folder watches, translating the kernel's records into
// file events. A folder is watched for what happens in it, or only for being moved or removed
// (a folder above a watched one, whose own contents concern nobody). Private to the file event
// service: its lock guards the table (add, remove, translate); only its reading thread calls
// wait and readBytes.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/files/file_event.h"

namespace gm::platform {

// One translated record: the watched folder it came from and the event, or an overflow.
struct RawFileEvent {
    std::string folder;
    FileEvent event;
    bool overflow = false;
};

class InotifySource {
  public:
    InotifySource() = default;
    ~InotifySource();
    InotifySource(const InotifySource&) = delete;
    InotifySource& operator=(const InotifySource&) = delete;

    bool open();
    bool isOpen() const { return _fd >= 0; }

    enum class AddResult { added, failed, full };
    // What a registration wants to hear of its folder: everything in it, or only the folder
    // itself moving away or being removed (which ends the registration, as it ends any).
    enum class Reach { contents, moves };
    // Adds one registration `id` of the folder; `full` when the user's limit of watches (or the
    // cap set below) is reached. A link at `path` is followed only with `followLink`. Fails
    // when the folder is watched for moves alone and `path` names another folder by now (the
    // kernel's watch follows its folder; the move is yet to be read).
    AddResult add(const std::string& path, std::uint64_t id, bool followLink = true,
                  Reach reach = Reach::contents);
    // Ends every registration of the folders at or below `path` (a folder moved away).
    void dropInside(const std::string& path);
    // Caps the folders watched at once below the system's own limit; 0 lifts the cap.
    void setWatchLimit(std::size_t limit) { _limit = limit; }
    // Ends one registration; the kernel's watch ends with the last one.
    void remove(std::uint64_t id);
    // True while the watched `path` (a link there followed) still names the folder watched: the
    // kernel's watch follows its folder wherever it is moved.
    bool namesWatchedFolder(const std::string& path);
    bool isActive(std::uint64_t id) const { return _pathOfId.count(id) != 0; }
    bool isWatching(const std::string& path) const { return _byPath.count(path) != 0; }
    std::size_t count() const { return _byPath.size(); }

    // Waits up to `timeoutMs` (-1: no limit) for records (when `records` is true) or a wake-up;
    // true when records wait to be read.
    bool wait(int timeoutMs, bool records);
    void wake();
    // Appends every record waiting in the kernel queue to `bytes`; false when none was read.
    bool readBytes(std::vector<char>& bytes);
    // Turns raw records into events; `nextId` numbers them.
    std::vector<RawFileEvent> translate(const std::vector<char>& bytes, std::uint64_t& nextId);

  private:
    struct Watch {
        int wd = -1;
        std::map<std::uint64_t, Reach> ids;
        std::uint32_t mask = 0;  // the events asked of the kernel
        bool reportsContents() const;
    };
    bool widen(const std::string& path, Watch& watch, std::uint32_t mask);
    void narrow(const std::string& path, Watch& watch);
    bool sameWatch(const std::string& path, const Watch& watch, std::uint32_t mask);
    void forgetWatch(int wd);

    int _fd = -1;
    int _wakeFd = -1;
    std::map<std::string, Watch> _byPath;
    std::map<int, std::vector<std::string>> _byWatch;
    std::map<std::uint64_t, std::string> _pathOfId;
    std::size_t _limit = 0;
};

}  // namespace gm::platform
