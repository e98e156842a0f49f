// SPDX-License-Identifier: MIT
#include "platform/application/open_request_codec.h"

#include <algorithm>
#include <cstdint>

namespace gm::platform {
namespace {

// Turns path lists into length-prefixed messages and back. The encoder cuts a list into slices and
// writes each as a count followed by its paths; the decoder keeps no state and parses from the
// first byte on every call, so a caller adds new bytes to the old ones and asks again. Both
// directions apply the same path check, so the encoder emits no path that the decoder would
// refuse.
void putLength(std::string& out, std::size_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(char((value >> shift) & 0xff));
}

// `at` must not lie past the end, as the unsigned subtraction would wrap; it moves only on
// success.
std::optional<std::uint32_t> takeLength(std::string_view bytes, std::size_t& at) {
    if (bytes.size() - at < 4) return std::nullopt;
    std::uint32_t value = 0;
    // The cast stops a signed char from spreading its sign bit: 00 00 01 02 gives 258.
    for (int i = 0; i < 4; ++i) value = (value << 8) | std::uint8_t(bytes[at + i]);
    at += 4;
    return value;
}

DecodedOpenRequest status(OpenRequestStatus s) {
    return {s, {}, false};
}

using PathIterator = std::vector<std::string>::const_iterator;

std::optional<std::string> encodePart(PathIterator first, PathIterator last, bool more) {
    std::string out;
    // A count of at most 256 leaves the top bit free: 256 paths with more to come give 0x80000100.
    putLength(out, std::size_t(last - first) | (more ? kOpenRequestMoreFlag : 0));
    for (auto path = first; path != last; ++path) {
        if (!isSendablePath(*path)) return std::nullopt;
        putLength(out, path->size());
        out += *path;
    }
    return out;
}

}  // namespace

bool isSendablePath(std::string_view path) {
    return !path.empty() && path.front() == '/' && path.size() <= kMaxOpenRequestPathLength &&
           path.find('\0') == std::string_view::npos;
}

std::optional<std::string> encodeOpenRequest(const std::vector<std::string>& paths) {
    if (paths.size() > kMaxOpenRequestPaths) return std::nullopt;
    return encodePart(paths.begin(), paths.end(), false);
}

std::optional<std::vector<std::string>> encodeOpenRequestParts(
    const std::vector<std::string>& paths) {
    if (paths.size() > kMaxOpenRequestListPaths) return std::nullopt;
    std::vector<std::string> parts;
    auto first = paths.begin();
    // The body runs once even for an empty list, giving its single message with count 0; 600 paths
    // give 256, 256 and 88.
    do {
        const auto last = first + std::ptrdiff_t(std::min<std::size_t>(
                                      kMaxOpenRequestPaths, std::size_t(paths.end() - first)));
        auto part = encodePart(first, last, last != paths.end());
        if (!part) return std::nullopt;
        parts.push_back(std::move(*part));
        first = last;
    } while (first != paths.end());
    return parts;
}

DecodedOpenRequest decodeOpenRequest(std::string_view bytes) {
    if (bytes.size() > kMaxOpenRequestBytes) return status(OpenRequestStatus::invalid);
    std::size_t at = 0;
    const auto header = takeLength(bytes, at);
    if (!header) return status(OpenRequestStatus::incomplete);
    const bool more = (*header & kOpenRequestMoreFlag) != 0;
    const std::uint32_t count = *header & ~kOpenRequestMoreFlag;
    // A part that says more follows carries paths, so that a list always moves on.
    if (count > kMaxOpenRequestPaths || (more && count == 0)) {
        return status(OpenRequestStatus::invalid);
    }
    DecodedOpenRequest result;
    result.more = more;
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto length = takeLength(bytes, at);
        if (!length) return status(OpenRequestStatus::incomplete);
        // Checked before the path's bytes are awaited, so that an oversized length is refused at
        // once instead of staying incomplete.
        if (*length == 0 || *length > kMaxOpenRequestPathLength) {
            return status(OpenRequestStatus::invalid);
        }
        if (bytes.size() - at < *length) return status(OpenRequestStatus::incomplete);
        std::string path(bytes.substr(at, *length));
        at += *length;
        if (!isSendablePath(path)) return status(OpenRequestStatus::invalid);
        result.paths.push_back(std::move(path));
    }
    // Two parts in one buffer fail here too, so a sender has to wait for each answer before
    // sending the next part.
    if (at != bytes.size()) return status(OpenRequestStatus::invalid);
    result.status = OpenRequestStatus::complete;
    return result;
}

}  // namespace gm::platform
