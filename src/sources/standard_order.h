// SPDX-License-Identifier: MIT
#pragma once

// The file manager's order of names in the user's language: letters compared without regard to
// case, runs of digits by their numeric value, bytes that are not UTF-8 by their values; names
// equal under that order fall back to their bytes, so the order is total. Pure functions; any
// thread.

#include <string>
#include <string_view>
#include <vector>

namespace gm::sources {

// Negative when `a` comes first, positive when `b` does, 0 only for equal strings.
int localizedStandardCompare(std::string_view a, std::string_view b);

inline bool localizedStandardLess(std::string_view a, std::string_view b) {
    return localizedStandardCompare(a, b) < 0;
}

// A key whose byte order (std::string's order) is the order above: sorting many names compares
// keys made once each.
std::string localizedStandardKey(std::string_view name);

// The order of paths in one folder: the keys of their names. A path is a key of its own when the
// order could depend on the folder's part, or when `paths` do not all lie in the same folder.
std::vector<std::string> localizedStandardKeysInFolder(const std::vector<std::string_view>& paths);

}  // namespace gm::sources
