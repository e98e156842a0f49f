// SPDX-License-Identifier: MIT
#pragma once

// Turns an entry name into the name its picture is shown under, a path below the archive. Pure;
// any thread.

#include <optional>
#include <string>
#include <string_view>

namespace gm::zip {

// The name as a relative path: backslashes count as separators (many writers on other systems
// use them), and empty, ".", ".." and leading drive ("C:") segments are dropped, so that a name
// that climbs out or starts at a root still names its picture, below the archive. None only when
// the name holds a NUL byte or nothing is left. Callers use the result, never the raw name, to
// build paths: it never leaves the folder it is joined to.
std::optional<std::string> normalizedEntryPath(std::string_view name);

}  // namespace gm::zip
