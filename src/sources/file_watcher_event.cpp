// SPDX-License-Identifier: MIT
#include "sources/file_watcher_event.h"

#include "platform/files/file_event.h"

namespace gm::sources {
namespace {

namespace ff = platform::file_event_flags;

// Answers questions about an event by testing bits of its flag word, and writes that word out as
// text for diagnostics. The tests use the platform's named flags while the description walks its
// own table of bits and labels, so a new flag has to be added in both places.
struct FlagName {
    std::uint32_t bit;
    const char* text;
};

// In the order the description lists them.
constexpr FlagName kFlagNames[] = {
    {0x1, " | MustScanSubDirs"},
    {0x2, " | UserDropped"},
    {0x4, " | KernelDropped"},
    {0x8, " | EventIdsWrapped"},
    {0x10, " | HistoryDone"},
    {0x20, " | RootChanged"},
    {0x40, " | Mount"},
    {0x80, " | Unmount"},
    {0x4000, " | ItemChangeOwner"},
    {0x100, " | ItemCreated"},
    {0x2000, " | ItemFinderInfoMod"},
    {0x400, " | ItemInodeMetaMod"},
    {0x20000, " | ItemIsDir"},
    {0x10000, " | ItemIsFile"},
    {0x100000, " | ItemIsHardlink"},
    {0x200000, " | ItemIsLastHardlink"},
    {0x40000, " | ItemIsSymlink"},
    {0x1000, " | ItemModified"},
    {0x200, " | ItemRemoved"},
    {0x800, " | ItemRenamed"},
    {0x8000, " | ItemXattrMod"},
    {0x80000, " | OwnEvent"},
};

}  // namespace

bool FileWatcherEvent::isCreated() const {
    return (flags & ff::itemCreated) != 0;
}
bool FileWatcherEvent::isRemoved() const {
    return (flags & ff::itemRemoved) != 0;
}
bool FileWatcherEvent::isRenamed() const {
    return (flags & ff::itemRenamed) != 0 && !isXattrModified();
}
bool FileWatcherEvent::isModified() const {
    return (flags & ff::itemModified) != 0;
}
bool FileWatcherEvent::isXattrModified() const {
    return (flags & ff::itemXattrMod) != 0;
}
bool FileWatcherEvent::isFile() const {
    // Reads a bit of its own, apart from isDir's: with no flags set both are false, so false here
    // does not mean a folder.
    return (flags & ff::itemIsFile) != 0;
}
bool FileWatcherEvent::isDir() const {
    return (flags & ff::itemIsDir) != 0;
}
bool FileWatcherEvent::mustRescan() const {
    return (flags & (ff::mustScanSubDirs | ff::userDropped | ff::kernelDropped)) != 0;
}

std::string FileWatcherEvent::flagsDescription() const {
    std::string text = path;
    if (flags == 0) text += " | None";
    for (const FlagName& entry : kFlagNames) {
        // Flags 0x20100 on "/a" give "/a | ItemCreated | ItemIsDir", in table order. A bit without
        // an entry adds nothing, so a word of such bits alone yields the bare path, without
        // "None".
        if ((flags & entry.bit) != 0) text += entry.text;
    }
    return text;
}

}  // namespace gm::sources
