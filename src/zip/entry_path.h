// SPDX-License-Identifier: MIT
#pragma once

// Decides whether an entry name can stand for a path below the archive. Pure; any thread.

#include <optional>
#include <string>
#include <string_view>

namespace gm::zip {

// The name as a relative path without empty or "." segments and without a trailing "/"; none
// when it is empty, absolute ("/…", "C:…"), holds a backslash, a NUL byte or a ".." segment,
// or has nothing left. Callers use the result, never the raw name, to build paths.
std::optional<std::string> normalizedEntryPath(std::string_view name);

}  // namespace gm::zip
