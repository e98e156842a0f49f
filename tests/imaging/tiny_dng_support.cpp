// SPDX-License-Identifier: MIT
// Writes a minimal little-endian DNG: one IFD holding an uncompressed 16-bit RGGB mosaic.

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/image_fixtures.h"

namespace gm::imaging::testing {
namespace {

// Lays out a small raw picture in memory and writes it in one go: header, directory, values too
// long for their directory entry, then pixels. Helper functions turn the values of a tag into
// little-endian bytes with a type and a count. Offsets must be known before the directory is
// written, so a first pass over the entries gathers the long values and their places, the pixel
// offset is patched in, and a second pass writes the entries.
enum Type : std::uint16_t {
    BYTE = 1,
    ASCII = 2,
    SHORT = 3,
    LONG = 4,
    RATIONAL = 5,
    SRATIONAL = 10
};

struct Entry {
    std::uint16_t tag;
    Type type;
    std::uint32_t count;
    std::vector<std::uint8_t> bytes;
};

// Low byte first, and bits above the sixteenth are dropped: 0x1234 is stored as 34 12.
void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

Entry shorts(std::uint16_t tag, std::vector<std::uint32_t> values) {
    Entry e{tag, SHORT, static_cast<std::uint32_t>(values.size()), {}};
    for (auto v : values) put16(e.bytes, v);
    return e;
}

Entry longs(std::uint16_t tag, std::uint32_t value) {
    Entry e{tag, LONG, 1, {}};
    put32(e.bytes, value);
    return e;
}

Entry bytes(std::uint16_t tag, std::vector<std::uint8_t> values) {
    return Entry{tag, BYTE, static_cast<std::uint32_t>(values.size()), std::move(values)};
}

// The closing zero byte is part of the count, so "Tiny" has a count of 5 and no longer fits into
// an entry.
Entry text(std::uint16_t tag, const std::string& value) {
    std::vector<std::uint8_t> data(value.begin(), value.end());
    data.push_back(0);
    return Entry{tag, ASCII, static_cast<std::uint32_t>(data.size()), data};
}

// The count is in pairs, not in numbers: three pairs give a count of 3 and 24 bytes. The casts
// keep the bit pattern of negative values.
Entry rationals(std::uint16_t tag, Type type,
                std::vector<std::pair<std::int32_t, std::int32_t>> v) {
    Entry e{tag, type, static_cast<std::uint32_t>(v.size()), {}};
    for (auto [n, d] : v) {
        put32(e.bytes, static_cast<std::uint32_t>(n));
        put32(e.bytes, static_cast<std::uint32_t>(d));
    }
    return e;
}

}  // namespace

void writeTinyDng(const std::string& path) {
    constexpr std::uint32_t width = 64, height = 48;
    constexpr std::uint32_t dataBytes = width * height * 2;
    // TIFF wants the entries in ascending tag order, so a new one has to go in at its place.
    std::vector<Entry> entries = {
        longs(254, 0),
        longs(256, width),
        longs(257, height),
        shorts(258, {16}),
        shorts(259, {1}),
        shorts(262, {32803}),
        text(271, "Glintmosaic"),
        text(272, "Tiny"),
        longs(273, 0),  // strip offset, patched below
        shorts(274, {1}),
        shorts(277, {1}),
        longs(278, height),
        longs(279, dataBytes),
        shorts(284, {1}),
        shorts(33421, {2, 2}),
        bytes(33422, {0, 1, 1, 2}),
        bytes(50706, {1, 4, 0, 0}),
        bytes(50707, {1, 1, 0, 0}),
        text(50708, "Glintmosaic Tiny"),
        longs(50717, 65535),
        rationals(50721, SRATIONAL,
                  {{1, 1}, {0, 1}, {0, 1}, {0, 1}, {1, 1}, {0, 1}, {0, 1}, {0, 1}, {1, 1}}),
        rationals(50728, RATIONAL, {{1, 1}, {1, 1}, {1, 1}}),
        shorts(50778, {21}),
    };
    const std::uint32_t ifdOffset = 8;
    // A 2-byte entry count, 12 bytes per entry and a 4-byte link to the next directory: 23 entries
    // take 282 bytes, so the long values start at 290.
    const std::uint32_t ifdSize = 2 + static_cast<std::uint32_t>(entries.size()) * 12 + 4;
    std::uint32_t extraOffset = ifdOffset + ifdSize;
    std::vector<std::uint8_t> extra;
    std::vector<std::uint32_t> valueOffsets;
    for (auto& e : entries) {
        if (e.bytes.size() > 4) {
            valueOffsets.push_back(extraOffset + static_cast<std::uint32_t>(extra.size()));
            extra.insert(extra.end(), e.bytes.begin(), e.bytes.end());
            // TIFF values begin at even offsets: the 5 bytes of "Tiny" take 6.
            if (extra.size() % 2) extra.push_back(0);
        } else {
            // A placeholder that keeps valueOffsets in step with entries, index for index.
            valueOffsets.push_back(0);
        }
    }
    const std::uint32_t stripOffset = extraOffset + static_cast<std::uint32_t>(extra.size());
    // Index 8 is the place of tag 273 in the list above and must move with it. The value fits
    // inside its entry before and after, so the patch shifts no offset.
    entries[8] = longs(273, stripOffset);

    std::vector<std::uint8_t> out = {'I', 'I', 42, 0};
    put32(out, ifdOffset);
    put16(out, static_cast<std::uint32_t>(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        put16(out, e.tag);
        put16(out, e.type);
        put32(out, e.count);
        // Must be the same test as in the first pass, or an entry would point to a value that was
        // not put aside.
        if (e.bytes.size() > 4) {
            put32(out, valueOffsets[i]);
        } else {
            auto padded = e.bytes;
            // Short values sit at the front of the 4-byte field: the 16 of tag 258 becomes 10 00
            // 00 00.
            padded.resize(4, 0);
            out.insert(out.end(), padded.begin(), padded.end());
        }
    }
    // A zero link ends the chain of directories.
    put32(out, 0);
    out.insert(out.end(), extra.begin(), extra.end());
    // An RGGB mosaic of a reddish scene.
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            // Even row and even column is red, odd and odd is blue, the rest green, matching the
            // 0, 1, 1, 2 pattern of tag 33422.
            const bool red = y % 2 == 0 && x % 2 == 0;
            const bool blue = y % 2 == 1 && x % 2 == 1;
            put16(out, red ? 50000 : blue ? 8000 : 12000);
        }
    }
    writeBytes(path, out);
}

}  // namespace gm::imaging::testing
