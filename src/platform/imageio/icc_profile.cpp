// SPDX-License-Identifier: MIT
// The description tag of an ICC colour profile ("desc" in version 2, "mluc" in version 4),
// read with every offset checked against the profile's length.

#include <cstring>

#include "platform/imageio/decoder_backends.h"

namespace gm::platform::imageio {
namespace {

// The search goes through the profile's tag table to the first entry signed "desc", then picks a
// reader by the type signature at the start of the tag's own data. Both readers check offsets
// against the tag's length alone, so the caller must first have shown that the tag lies inside the
// profile. Malformed data, a missing tag and empty text all come out as an absent value.
std::uint32_t bigEndian32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

// Subtracting, once offset <= size is known, cannot wrap as offset + length could: size 100,
// offset 90, length 20 fails because 20 > 10.
bool inside(std::size_t size, std::uint64_t offset, std::uint64_t length) {
    return offset <= size && length <= size - offset;
}

std::string utf8OfUtf16BigEndian(const std::uint8_t* p, std::size_t units) {
    std::string text;
    for (std::size_t i = 0; i < units; ++i) {
        std::uint32_t code = (std::uint32_t{p[2 * i]} << 8) | p[2 * i + 1];
        // Units are converted singly, so each half of a surrogate pair becomes its own U+FFFD.
        if (code >= 0xD800 && code <= 0xDFFF) code = 0xFFFD;
        if (code == 0) break;
        if (code < 0x80) {
            text += static_cast<char>(code);
        } else if (code < 0x800) {
            text += static_cast<char>(0xC0 | (code >> 6));
            text += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            // Three bytes are enough for any 16-bit unit: 0x20AC becomes E2 82 AC.
            text += static_cast<char>(0xE0 | (code >> 12));
            text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return text;
}

std::optional<std::string> readDesc(const std::uint8_t* tag, std::size_t length) {
    if (length < 12) return std::nullopt;
    const std::uint32_t count = bigEndian32(tag + 8);
    if (!inside(length, 12, count)) return std::nullopt;
    std::string text(reinterpret_cast<const char*>(tag + 12), count);
    // Cuts the text at its first NUL; c_str() supplies one when the counted bytes hold none.
    text.resize(std::strlen(text.c_str()));
    return text;
}

std::optional<std::string> readMluc(const std::uint8_t* tag, std::size_t length) {
    // 28 bytes take in the 16 before the records and the first 12-byte record, the only one read.
    if (length < 28) return std::nullopt;
    const std::uint32_t records = bigEndian32(tag + 8);
    if (records == 0) return std::nullopt;
    const std::uint32_t bytes = bigEndian32(tag + 20);
    const std::uint32_t offset = bigEndian32(tag + 24);
    if (!inside(length, offset, bytes)) return std::nullopt;
    return utf8OfUtf16BigEndian(tag + offset, bytes / 2);
}

}  // namespace

std::optional<std::string> iccProfileDescription(const std::uint8_t* data, std::size_t size) {
    if (!data || size < 132) return std::nullopt;
    const std::uint32_t tags = bigEndian32(data + 128);
    for (std::uint64_t i = 0; i < tags; ++i) {
        // The 64-bit index keeps this sum from wrapping, however large the stored count.
        const std::uint64_t entry = 132 + i * 12;
        if (!inside(size, entry, 12)) return std::nullopt;
        if (std::memcmp(data + entry, "desc", 4) != 0) continue;
        const std::uint32_t offset = bigEndian32(data + entry + 4);
        const std::uint32_t length = bigEndian32(data + entry + 8);
        if (!inside(size, offset, length) || length < 4) return std::nullopt;
        const std::uint8_t* tag = data + offset;
        std::optional<std::string> text;
        if (std::memcmp(tag, "desc", 4) == 0) text = readDesc(tag, length);
        if (std::memcmp(tag, "mluc", 4) == 0) text = readMluc(tag, length);
        if (text && !text->empty()) return text;
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace gm::platform::imageio
