// SPDX-License-Identifier: MIT
#pragma once

// The names an item may take in a trash folder. Its entry there is two files, `files/NAME` and
// `info/NAME.trashinfo`, and both names must fit the file system's limit: a name too long for
// the info file is shortened (keeping its extension and whole UTF-8 characters), and a name
// already taken is followed by a number. Names are bytes. Pure; any thread.

#include <cstddef>
#include <string>
#include <string_view>

namespace gm::platform {

inline constexpr std::string_view kTrashInfoSuffix = ".trashinfo";

// The name to try on the `attempt`th try (from 1) for an item named `name`, on a file system
// whose names hold at most `nameMax` bytes: the name itself on the first try when it fits,
// else "STEM.N.EXT" with the stem cut as far as it must be. Empty when no name fits.
std::string trashEntryName(std::string_view name, unsigned attempt, std::size_t nameMax = 255);

}  // namespace gm::platform
