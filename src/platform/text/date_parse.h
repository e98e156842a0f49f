// SPDX-License-Identifier: MIT
#pragma once

// Parses dates written in a Unicode date pattern ("yyyy:MM:dd HH:mm:ss"), in the user's local
// time zone. Any thread.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace gm::platform {

using Date = std::chrono::system_clock::time_point;

// The date that `text` writes in `pattern`, or nothing when it does not match or names no valid
// local time. Patterns may use the fields y, M, L, d, H, h, m, s, S, E and a, and literal text
// (in single quotes when it holds letters); a pattern with any other field matches nothing.
std::optional<Date> parseDate(std::string_view text, std::string_view pattern);

// The same pattern in Qt's date-format language, or nothing for an unsupported field.
std::optional<std::string> qtDateFormat(std::string_view pattern);

}  // namespace gm::platform
