// SPDX-License-Identifier: MIT
// The size probe on headers built here, fed as a stream in runs of every length and read in
// place where it asks: the size lies wherever the header puts it, and a header that does not tell
// it, or tells one its decoder may not show, gives none.

#include "platform/imageio/picture_size_probe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

namespace gm::platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Numbers of either byte order.
struct Writer {
    bool littleEndian = true;
    Bytes bytes;

    // Takes the low `width` bytes of the value and drops the higher ones. put(0x0102, 2) appends
    // 02 01 in little-endian order (shifts 0, then 8) and 01 02 in big-endian order (shifts 8,
    // then 0).
    Writer& put(std::uint64_t value, int width) {
        for (int i = 0; i < width; ++i) {
            const int shift = 8 * (littleEndian ? i : width - 1 - i);
            bytes.push_back(static_cast<std::uint8_t>(value >> shift));
        }
        return *this;
    }
    Writer& fill(std::size_t count, std::uint8_t value) {
        bytes.insert(bytes.end(), count, value);
        return *this;
    }
};

// One directory entry that holds a single value. Type 16 needs the `big` form of `tiff`: its 8
// bytes do not fit the 4-byte value place of a classic entry, and the padding count there would
// fall below zero.
struct Field {
    std::uint16_t tag;
    std::uint16_t type;  // 3 short, 4 long, 16 long8
    std::uint64_t value;
};

// A TIFF whose first directory follows `pixels` bytes, as libtiff writes it by default.
Bytes tiff(std::initializer_list<Field> fields, bool littleEndian = true, bool big = false,
           std::size_t pixels = 3000) {
    Writer w{littleEndian, {}};
    w.bytes = littleEndian ? Bytes{'I', 'I'} : Bytes{'M', 'M'};
    // The directory's offset counts from the file's start, so it is the header's length plus the
    // pixels: 8 + 3000 = 3008 in a classic file, 16 + 3000 = 3016 in a BigTIFF.
    const std::uint64_t header = big ? 16 : 8;
    if (big)
        w.put(43, 2).put(8, 2).put(0, 2).put(header + pixels, 8);
    else
        w.put(42, 2).put(header + pixels, 4);
    w.fill(pixels, 0x7F);
    w.put(fields.size(), big ? 8 : 2);
    for (const Field& f : fields) {
        // The count is always 1, so the value sits in the entry itself. An entry takes 2 + 2 + 4 +
        // 4 = 12 bytes in a classic file and 2 + 2 + 8 + 8 = 20 in a BigTIFF.
        w.put(f.tag, 2).put(f.type, 2).put(1, big ? 8 : 4);
        // A short sits at the start of the value's place, whatever the byte order.
        const int width = f.type == 3 ? 2 : f.type == 4 ? 4 : 8;
        w.put(f.value, width).fill((big ? 8 : 4) - width, 0);
    }
    // A next-directory offset of zero ends the chain, so the first directory is also the last.
    w.put(0, big ? 8 : 4);
    return w.bytes;
}

// The big-endian length counts its own two bytes but not the marker's, hence the + 2. It has 16
// bits, so a payload may hold at most 65533 bytes.
Bytes segment(std::uint8_t code, const Bytes& payload) {
    Writer w{false, {0xFF, code}};
    w.put(payload.size() + 2, 2);
    w.bytes.insert(w.bytes.end(), payload.begin(), payload.end());
    return w.bytes;
}

// The EXIF block is a whole TIFF of its own, here big-endian with no pixels, so its directory
// starts at offset 8 counted from the inner header and not from the JPEG's start.
Bytes exifWithOrientation(std::uint16_t orientation) {
    Bytes payload{'E', 'x', 'i', 'f', 0, 0};
    const Bytes inner = tiff({{274, 3, orientation}}, false, false, 0);
    payload.insert(payload.end(), inner.begin(), inner.end());
    return segment(0xE1, payload);
}

// A baseline frame header puts the height before the width, the reverse of this function's
// parameters. One component follows, so the payload is 9 bytes and the stored length 11.
Bytes frame(std::uint16_t width, std::uint16_t height) {
    Writer w{false, {8}};
    w.put(height, 2).put(width, 2).put(1, 1).put(1, 1).put(0x11, 1).put(0, 1);
    return segment(0xC0, w.bytes);
}

Bytes join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

const Bytes kStart{0xFF, 0xD8};
// Ten segments, because one length field cannot cover this much: 10 x (60000 + 4) = 600040 bytes
// lie between the EXIF and the frame, far more than a single run of 4096.
const Bytes kComments = [] {
    Bytes out;
    for (int i = 0; i < 10; ++i) {
        const Bytes one = segment(0xFE, Bytes(60000, 'c'));
        out.insert(out.end(), one.begin(), one.end());
    }
    return out;
}();
const Bytes kScan = segment(0xDA, {1, 1, 0, 0, 63, 0});

// Feeds adjoining runs from offset 0, the last one cut to what is left, and stops as soon as the
// probe has its answer. `run` must be at least 1, or `at` would never move.
std::optional<HeaderSize> streamed(const Bytes& bytes, std::size_t run) {
    PictureSizeProbe probe;
    for (std::size_t at = 0; at < bytes.size() && !probe.finished(); at += run) {
        const std::size_t count = std::min(run, bytes.size() - at);
        probe.feed(at, std::span(bytes).subspan(at, count));
    }
    return probe.size();
}

// Lets the probe choose the offset of each read of at most 100 bytes. An offset at or past the end
// stops the loop, so a header that points outside its file ends here with whatever size the probe
// has.
std::optional<HeaderSize> readInPlace(const Bytes& bytes) {
    PictureSizeProbe probe;
    while (!probe.finished() && probe.wanted() < bytes.size()) {
        const std::size_t at = probe.wanted();
        probe.feed(at, std::span(bytes).subspan(at, std::min<std::size_t>(100, bytes.size() - at)));
    }
    return probe.size();
}

TEST(PictureSizeProbe, FindsTheSizeWhereverTheHeaderPutsIt) {
    struct Case {
        const char* name;
        Bytes bytes;
        std::optional<HeaderSize> size;
    };
    // Width and height are expected as stored, also for orientation 6, a quarter turn: the frame's
    // 3000 x 2000 is not swapped. Where no orientation is given, 1 is expected. The width of 70000
    // needs more than 16 bits and so a long.
    const Case cases[] = {
        {"a JPEG after large segments, turned by its EXIF",
         join({kStart, exifWithOrientation(6), kComments, frame(3000, 2000), kScan}),
         HeaderSize{3000, 2000, 6}},
        {"a JPEG with fill bytes and no EXIF",
         join({kStart, Bytes{0xFF, 0xFF}, segment(0xE0, Bytes(14, 'j')), frame(640, 480)}),
         HeaderSize{640, 480, 1}},
        {"a TIFF's directory after its pixels", tiff({{256, 3, 3200}, {257, 4, 2000}, {274, 3, 8}}),
         HeaderSize{3200, 2000, 8}},
        {"a big-endian TIFF", tiff({{256, 4, 70000}, {257, 3, 5}}, false), HeaderSize{70000, 5, 1}},
        {"a BigTIFF", tiff({{256, 16, 3200}, {257, 3, 2000}}, true, true),
         HeaderSize{3200, 2000, 1}},
        {"a TIFF's preview", tiff({{254, 4, 1}, {256, 3, 160}, {257, 3, 120}}), std::nullopt},
        {"a TIFF with sub-directories", tiff({{256, 3, 160}, {257, 3, 120}, {330, 4, 8}}),
         std::nullopt},
        {"a TIFF without a height", tiff({{256, 3, 160}}), std::nullopt},
        {"a TIFF without a directory", {'I', 'I', 42, 0, 0, 0, 0, 0, 1, 2}, std::nullopt},
        {"a JPEG whose scan comes first", join({kStart, kScan, frame(640, 480)}), std::nullopt},
        {"a JPEG whose height comes later", join({kStart, frame(640, 0)}), std::nullopt},
        {"no picture", Bytes(5000, 'x'), std::nullopt},
    };
    for (const Case& c : cases) {
        // Runs of 1 split every field of several bytes, runs of 5 fall out of step with fields of
        // 2, 4 and 8 bytes, and the last length gives the whole picture in one call.
        for (const std::size_t run :
             {std::size_t{1}, std::size_t{5}, std::size_t{4096}, c.bytes.size()}) {
            const auto size = streamed(c.bytes, run);
            ASSERT_EQ(size.has_value(), c.size.has_value()) << c.name << ", runs of " << run;
            if (!size) continue;
            EXPECT_EQ(size->width, c.size->width) << c.name;
            EXPECT_EQ(size->height, c.size->height) << c.name;
            EXPECT_EQ(size->orientation, c.size->orientation) << c.name;
        }
        const auto inPlace = readInPlace(c.bytes);
        ASSERT_EQ(inPlace.has_value(), c.size.has_value()) << c.name << ", read in place";
        if (inPlace) {
            EXPECT_EQ(inPlace->width, c.size->width) << c.name;
        }
    }
}

// Read in place, the probe jumps to what it asks for and reads only that; streamed, bytes that
// come after a gap end it without a size.
TEST(PictureSizeProbe, ReadsOnlyWhatItAsksForAndStopsAtAGap) {
    // 5 MiB of pixels put the directory at offset 8 + 5242880 = 5242888, so reading straight
    // through in pieces of 64 bytes would hit the bound of 100 reads long before it.
    const Bytes picture = tiff({{256, 3, 3200}, {257, 3, 2000}}, true, false, 5u << 20);
    PictureSizeProbe probe;
    int reads = 0;
    while (!probe.finished() && reads < 100) {
        const std::size_t at = probe.wanted();
        ASSERT_LT(at, picture.size());
        // The directory takes 2 + 2 x 12 + 4 = 30 bytes, so one read of up to 64 covers it.
        probe.feed(at,
                   std::span(picture).subspan(at, std::min<std::size_t>(64, picture.size() - at)));
        ++reads;
    }
    ASSERT_TRUE(probe.size());
    EXPECT_EQ(probe.size()->width, 3200);
    EXPECT_EQ(reads, 2) << "the header, then the directory";

    PictureSizeProbe gap;
    gap.feed(0, kStart);
    // The first feed ended at offset 2, so bytes 2 to 9 are missing here.
    gap.feed(10, std::span(kComments));
    EXPECT_TRUE(gap.finished());
    EXPECT_FALSE(gap.size());
}

}  // namespace
}  // namespace gm::platform
