// SPDX-License-Identifier: MIT
#pragma once

// The two compression methods this reader can extract, by their zip method numbers.

#include <cstdint>
#include <optional>

namespace gm::zip {

enum class CompressionMethod : uint16_t { none = 0, deflate = 8 };

// None for every method number other than 0 (stored) and 8 (deflate).
inline std::optional<CompressionMethod> compressionMethodFromRaw(uint16_t raw) {
    if (raw == 0) return CompressionMethod::none;
    if (raw == 8) return CompressionMethod::deflate;
    return std::nullopt;
}

}  // namespace gm::zip
