// SPDX-License-Identifier: MIT
#pragma once

// The file manager's order of names: letters compared without regard to case and runs of
// digits by their numeric value; names equal under that order fall back to their bytes, so the
// order is total. Case folding covers ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic.
// Pure functions; any thread.

#include <string_view>

namespace gm::sources {

// Negative when `a` comes first, positive when `b` does, 0 only for equal strings.
int localizedStandardCompare(std::string_view a, std::string_view b);

inline bool localizedStandardLess(std::string_view a, std::string_view b) {
    return localizedStandardCompare(a, b) < 0;
}

}  // namespace gm::sources
