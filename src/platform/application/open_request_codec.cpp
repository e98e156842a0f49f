// SPDX-License-Identifier: MIT
#include "platform/application/open_request_codec.h"

#include <cstdint>

namespace gm::platform {
namespace {

void putLength(std::string& out, std::size_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(char((value >> shift) & 0xff));
}

std::optional<std::uint32_t> takeLength(std::string_view bytes, std::size_t& at) {
    if (bytes.size() - at < 4) return std::nullopt;
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = (value << 8) | std::uint8_t(bytes[at + i]);
    at += 4;
    return value;
}

DecodedOpenRequest status(OpenRequestStatus s) {
    return {s, {}};
}

}  // namespace

bool isSendablePath(std::string_view path) {
    return !path.empty() && path.front() == '/' && path.size() <= kMaxOpenRequestPathLength &&
           path.find('\0') == std::string_view::npos;
}

std::optional<std::string> encodeOpenRequest(const std::vector<std::string>& paths) {
    if (paths.size() > kMaxOpenRequestPaths) return std::nullopt;
    std::string out;
    putLength(out, paths.size());
    for (const auto& path : paths) {
        if (!isSendablePath(path)) return std::nullopt;
        putLength(out, path.size());
        out += path;
    }
    return out;
}

DecodedOpenRequest decodeOpenRequest(std::string_view bytes) {
    if (bytes.size() > kMaxOpenRequestBytes) return status(OpenRequestStatus::invalid);
    std::size_t at = 0;
    const auto count = takeLength(bytes, at);
    if (!count) return status(OpenRequestStatus::incomplete);
    if (*count > kMaxOpenRequestPaths) return status(OpenRequestStatus::invalid);
    DecodedOpenRequest result;
    for (std::uint32_t i = 0; i < *count; ++i) {
        const auto length = takeLength(bytes, at);
        if (!length) return status(OpenRequestStatus::incomplete);
        if (*length == 0 || *length > kMaxOpenRequestPathLength) {
            return status(OpenRequestStatus::invalid);
        }
        if (bytes.size() - at < *length) return status(OpenRequestStatus::incomplete);
        std::string path(bytes.substr(at, *length));
        at += *length;
        if (!isSendablePath(path)) return status(OpenRequestStatus::invalid);
        result.paths.push_back(std::move(path));
    }
    if (at != bytes.size()) return status(OpenRequestStatus::invalid);
    result.status = OpenRequestStatus::complete;
    return result;
}

}  // namespace gm::platform
