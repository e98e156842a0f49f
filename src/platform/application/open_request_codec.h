// SPDX-License-Identifier: MIT
#pragma once

// The message a second launch sends to the running instance: a bounded list of absolute local
// paths and nothing else (no commands). Each path is a 4-byte big-endian length and its bytes,
// after a 4-byte count. A longer list travels as several messages on one connection: the top
// bit of the count says that another part follows. Value functions, any thread.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gm::platform {

inline constexpr std::size_t kMaxOpenRequestPaths = 256;
inline constexpr std::size_t kMaxOpenRequestPathLength = 4096;
// The most paths one connection carries in all its parts.
inline constexpr std::size_t kMaxOpenRequestListPaths = std::size_t{1} << 20;
// Set in a part's count when another part follows it.
inline constexpr std::uint32_t kOpenRequestMoreFlag = 0x80000000u;
// The longest message the limits allow.
inline constexpr std::size_t kMaxOpenRequestBytes =
    4 + kMaxOpenRequestPaths * (4 + kMaxOpenRequestPathLength);
// The one byte the running program answers once it has taken a whole request.
inline constexpr char kOpenRequestAck = 1;

enum class OpenRequestStatus { complete, incomplete, invalid };

struct DecodedOpenRequest {
    OpenRequestStatus status = OpenRequestStatus::incomplete;
    std::vector<std::string> paths;  // when complete
    bool more = false;               // another part of the list follows
};

// Whether a path may travel: absolute, within the length, without NUL bytes.
bool isSendablePath(std::string_view path);
// None when there are too many paths or one may not travel.
std::optional<std::string> encodeOpenRequest(const std::vector<std::string>& paths);
// The list as messages of at most kMaxOpenRequestPaths paths each, every one but the last
// marked; one empty message for no paths. None when the list is too long or a path may not
// travel.
std::optional<std::vector<std::string>> encodeOpenRequestParts(
    const std::vector<std::string>& paths);
// Reads the bytes received so far: a whole message, a prefix of one, or something that can
// never become one (over the limits, a bad path or bytes after the end).
DecodedOpenRequest decodeOpenRequest(std::string_view bytes);

}  // namespace gm::platform
