// SPDX-License-Identifier: MIT
#include "png_file.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <vector>

namespace gm::icons::tools {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Table-driven CRC-32, low bit first. The inversion on entry undoes the one on return, so passing
// an earlier result as `crc` continues that run; with size 0 the value comes back unchanged.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xff] ^ (crc >> 8);
    return ~crc;
}

void putU32(Bytes& out, std::uint32_t v) {
    // Most significant byte first, as PNG fields and the zlib checksum need: 0x0102 becomes 00 00
    // 01 02.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// Reads exactly four characters from `type`. The length counts the data alone, while the CRC
// covers type and data, so `start` is taken after the length is written.
void putChunk(Bytes& out, const char* type, const Bytes& data) {
    putU32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putU32(out, crc32(out.data() + start, out.size() - start));
}

// One unpremultiplied RGBA row per image row, each led by filter byte 0.
Bytes rawRows(const platform::Image& image) {
    Bytes raw;
    raw.reserve(static_cast<std::size_t>(image.height()) * (image.width() * 4 + 1));
    for (int y = 0; y < image.height(); ++y) {
        raw.push_back(0);
        for (int x = 0; x < image.width(); ++x) {
            const std::uint32_t p = image.pixel(x, y);
            const std::uint32_t a = p >> 24;
            for (int shift : {16, 8, 0}) {
                const std::uint32_t c = (p >> shift) & 0xff;
                // Undoes premultiplication, rounding down: c = 64 with a = 128 gives 127. The cap
                // holds a colour above its alpha to 255, and alpha 0 skips the division and writes
                // black.
                raw.push_back(static_cast<std::uint8_t>(a ? std::min(255u, c * 255 / a) : 0));
            }
            raw.push_back(static_cast<std::uint8_t>(a));
        }
    }
    return raw;
}

// A zlib stream of stored (uncompressed) deflate blocks.
Bytes zlibStored(const Bytes& raw) {
    Bytes out = {0x78, 0x01};
    std::size_t pos = 0;
    // Runs at least once, so empty input still yields the final block a deflate stream must have.
    do {
        // A stored block's length field has 16 bits. 70000 bytes become blocks of 65535 (flag 0)
        // and 4465 (flag 1, the last).
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - pos);
        out.push_back(pos + n == raw.size() ? 1 : 0);
        out.push_back(static_cast<std::uint8_t>(n & 0xff));
        out.push_back(static_cast<std::uint8_t>(n >> 8));
        // The length's complement follows it, low byte first too; decoders check the pair.
        out.push_back(static_cast<std::uint8_t>(~n & 0xff));
        out.push_back(static_cast<std::uint8_t>((~n >> 8) & 0xff));
        out.insert(out.end(), raw.begin() + pos, raw.begin() + pos + n);
        pos += n;
    } while (pos < raw.size());
    // Adler-32 of the raw bytes, not of the block headers. Both sums stay below 65521, so each
    // fits its 16-bit half.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    putU32(out, (b << 16) | a);
    return out;
}

}  // namespace

bool writePng(const platform::Image& image, const std::string& path) {
    if (image.isNull()) return false;
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes header;
    putU32(header, static_cast<std::uint32_t>(image.width()));
    putU32(header, static_cast<std::uint32_t>(image.height()));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", zlibStored(rawRows(image)));
    // No data, so the length is 0 and the CRC covers only the type.
    putChunk(png, "IEND", {});
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(file);
}

}  // namespace gm::icons::tools
