// SPDX-License-Identifier: MIT
#pragma once

// Parses dates written in a Unicode date pattern ("yyyy:MM:dd HH:mm:ss"), in the user's local
// time zone. Any thread.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gm::platform {

// A point in time to the microsecond. The system clock's own nanoseconds would span only the
// years 1678 to 2261; this spans every date of the years 1 to 9999 that the program accepts.
using Date = std::chrono::sys_time<std::chrono::microseconds>;

// The date `milliseconds` (or `seconds` and `nanoseconds`) after 1970-01-01 00:00 UTC; nothing
// outside the years 1 to 9999, which no file or camera means.
std::optional<Date> dateFromUnixMilliseconds(std::int64_t milliseconds);
std::optional<Date> dateFromUnixTime(std::int64_t seconds, std::int64_t nanoseconds);

// The date that `text` writes in `pattern`, or nothing when it does not match, names no valid
// local time, or names a year outside 1 to 9999. Patterns may use the fields y, M, L, d, H, h, m,
// s, S, E and a, and literal text (in single quotes when it holds letters); a pattern with any
// other field matches nothing.
std::optional<Date> parseDate(std::string_view text, std::string_view pattern);

// The same pattern in Qt's date-format language, or nothing for an unsupported field.
std::optional<std::string> qtDateFormat(std::string_view pattern);

}  // namespace gm::platform
