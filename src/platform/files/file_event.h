// SPDX-License-Identifier: MIT
#pragma once

// One change in a watched folder, with flag bits in the layout the picture sources test.
// Plain values; any thread.

#include <cstdint>
#include <string>

namespace gm::platform {

namespace file_event_flags {
inline constexpr std::uint32_t mustScanSubDirs = 0x1;
inline constexpr std::uint32_t userDropped = 0x2;
inline constexpr std::uint32_t kernelDropped = 0x4;
inline constexpr std::uint32_t itemCreated = 0x100;
inline constexpr std::uint32_t itemRemoved = 0x200;
inline constexpr std::uint32_t itemInodeMetaMod = 0x400;
inline constexpr std::uint32_t itemRenamed = 0x800;
inline constexpr std::uint32_t itemModified = 0x1000;
inline constexpr std::uint32_t itemXattrMod = 0x8000;
inline constexpr std::uint32_t itemIsFile = 0x10000;
inline constexpr std::uint32_t itemIsDir = 0x20000;
}  // namespace file_event_flags

struct FileEvent {
    std::uint64_t id = 0;
    std::string path;  // canonical path of the item the event is about
    std::uint32_t flags = 0;
};

}  // namespace gm::platform
