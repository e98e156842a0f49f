// SPDX-License-Identifier: MIT
// The account of a JPEG's scans, on marker sequences built here: a JPEG is whole for it only
// when its scans code every coefficient of every component to the last bit.

#include "platform/imageio/jpeg_scans.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace gm::platform::imageio {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds small JPEG byte sequences and checks whether their scans are judged to code the whole
// frame. The helpers work in layers: one wraps a payload as a marker segment, others make frames
// and scans from it, and jpeg() strings them together behind a start marker. Sequences that jpeg()
// cannot shape are joined by hand. The coded data is filler, so the verdict has to come from the
// marker headers and not from decoded pixels.
constexpr std::uint8_t kBaseline = 0xC0;
constexpr std::uint8_t kProgressive = 0xC2;

// The length field counts its own two bytes but not the marker, high byte first: the 15-byte
// payload of frame() gives 17, written as 0, 17.
Bytes segment(std::uint8_t code, const Bytes& payload) {
    const std::size_t length = payload.size() + 2;
    Bytes out{0xFF, code, static_cast<std::uint8_t>(length >> 8),
              static_cast<std::uint8_t>(length & 0xFF)};
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// A 16 x 16 frame of three components, identifiers 1 to 3.
Bytes frame(std::uint8_t code) {
    return segment(code, {8, 0, 16, 0, 16, 3, 1, 0x11, 0, 2, 0x11, 0, 3, 0x11, 0});
}

// A scan of the components, with its coded data: stuffed bytes and a restart marker in it.
Bytes scan(std::initializer_list<std::uint8_t> components, std::uint8_t first = 0,
           std::uint8_t last = 63, std::uint8_t high = 0, std::uint8_t low = 0) {
    Bytes payload{static_cast<std::uint8_t>(components.size())};
    for (const std::uint8_t id : components) payload.insert(payload.end(), {id, 0});
    // The two bit positions share one byte, high in the upper half: high 2 and low 1 give 0x21. A
    // high of 0 marks the first pass over those coefficients; a later pass refines from bit high
    // down to bit low.
    payload.insert(payload.end(), {first, last, static_cast<std::uint8_t>(high << 4 | low)});
    Bytes out = segment(0xDA, payload);
    // FF 00 is a stuffed data byte and FF D0 a restart marker; neither ends the scan, so a parser
    // has to step over both to find the next segment.
    out.insert(out.end(), {0x12, 0xFF, 0x00, 0x34, 0xFF, 0xD0, 0x56});
    return out;
}

// The scans of a progressive JPEG as libjpeg's writer makes them, in its order.
std::vector<Bytes> progressiveScans() {
    // Order matters, since the cases below pick scans by index. Component 1 shows the refinement:
    // coefficients 1 to 5 and 6 to 63 arrive down to bit 2 (indexes 1 and 4), then 1 to 63 go to
    // bit 1 (index 5) and to bit 0 (index 9).
    return {scan({1, 2, 3}, 0, 0, 0, 1), scan({1}, 1, 5, 0, 2),  scan({3}, 1, 63, 0, 1),
            scan({2}, 1, 63, 0, 1),      scan({1}, 6, 63, 0, 2), scan({1}, 1, 63, 2, 1),
            scan({1, 2, 3}, 0, 0, 1, 0), scan({3}, 1, 63, 1, 0), scan({2}, 1, 63, 1, 0),
            scan({1}, 1, 63, 1, 0)};
}

// No end marker is added; a case that wants one passes it in the tail.
Bytes jpeg(std::uint8_t frameCode, const std::vector<Bytes>& scans, const Bytes& tail = {}) {
    Bytes out{0xFF, 0xD8};
    const Bytes comment = segment(0xFE, {'h', 'i'});
    out.insert(out.end(), comment.begin(), comment.end());
    const Bytes head = frame(frameCode);
    out.insert(out.end(), head.begin(), head.end());
    for (const Bytes& one : scans) {
        // A Huffman table with a single one-bit code, for the symbol 7. It stands before each
        // scan, so tables between scans have to be skipped.
        const Bytes tables =
            segment(0xC4, {0x00, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7});
        out.insert(out.end(), tables.begin(), tables.end());
        out.insert(out.end(), one.begin(), one.end());
    }
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

// The list is taken by value, so the caller's scans stay complete for the next case; index must be
// below its size.
std::vector<Bytes> without(std::vector<Bytes> scans, std::size_t index) {
    scans.erase(scans.begin() + static_cast<long>(index));
    return scans;
}

std::vector<Bytes> replaced(std::vector<Bytes> scans, std::size_t index, Bytes scan) {
    scans[index] = std::move(scan);
    return scans;
}

// For sequences that jpeg() cannot make, such as a scan ahead of the frame or a frame with a
// different header.
Bytes joined(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

TEST(JpegScansTest, AJpegIsWholeOnlyWhenItsScansCodeEveryBitOfEveryComponent) {
    const auto all = progressiveScans();
    // Has no end marker, yet counts as whole. Cut to 20 bytes it stops inside the frame header:
    // start marker and comment take 8 bytes, and the frame segment needs 19 more.
    const Bytes whole = jpeg(kProgressive, all);
    struct Case {
        std::string name;
        Bytes bytes;
        bool covered;
    };
    // Removing index 6 leaves the DC coefficients of all three components at bit 1, and removing
    // index 7 does the same to the AC coefficients of component 3. A spectral range that ends past
    // 63 still covers, as long as it starts properly and the bits reach 0.
    const std::vector<Case> cases = {
        {"sequential, one scan of every component", jpeg(kBaseline, {scan({1, 2, 3})}), true},
        {"sequential, its end marker there", jpeg(kBaseline, {scan({1, 2, 3})}, {0xFF, 0xD9}),
         true},
        {"sequential, a scan per component", jpeg(kBaseline, {scan({1}), scan({2}), scan({3})}),
         true},
        {"sequential, cut before its last component's scan",
         jpeg(kBaseline, {scan({1}), scan({2})}), false},
        {"progressive, every scan", whole, true},
        {"progressive, fill bytes before its markers and data after its end marker",
         jpeg(kProgressive, all, {0xFF, 0xFF, 0xFF, 0xD9, 0x00, 0xDA}), true},
        {"progressive, cut after its first scan", jpeg(kProgressive, {all.front()}), false},
        {"progressive, cut before its last scan", jpeg(kProgressive, without(all, all.size() - 1)),
         false},
        {"progressive, without the last bit of its DC coefficients",
         jpeg(kProgressive, without(all, 6)), false},
        {"progressive, without the last bit of one component's AC coefficients",
         jpeg(kProgressive, without(all, 7)), false},
        {"a scan of a component the frame lacks", jpeg(kBaseline, {scan({1, 2, 3}), scan({9})}),
         false},
        {"no frame", Bytes{0xFF, 0xD8, 0xFF, 0xD9}, false},
        {"no start marker", Bytes(whole.begin() + 2, whole.end()), false},
        {"cut inside a marker segment", Bytes(whole.begin(), whole.begin() + 20), false},
        {"bytes between segments", jpeg(kBaseline, {}, {0x00, 0xFF, 0xDA}), false},
        {"nothing", Bytes{}, false},
        // Hostile marker sequences: none reads outside the bytes or the frame's coefficients,
        // and none makes a frame whole that its scans do not code.
        {"a scan before the frame",
         joined({{0xFF, 0xD8}, scan({1, 2, 3}), frame(kBaseline), scan({1, 2, 3})}), false},
        {"a second frame", jpeg(kBaseline, {frame(kBaseline), scan({1, 2, 3})}), false},
        {"a frame of no components",
         joined({{0xFF, 0xD8}, segment(kBaseline, {8, 0, 16, 0, 16, 0})}), false},
        {"a frame naming 255 components it does not hold",
         joined({{0xFF, 0xD8}, segment(kBaseline, {8, 0, 16, 0, 16, 255, 1, 0x11, 0}), scan({1})}),
         false},
        {"a scan of no components", jpeg(kBaseline, {segment(0xDA, {0, 0, 63, 0})}), false},
        {"a scan naming 255 components it does not hold",
         jpeg(kBaseline, {segment(0xDA, {255, 1, 0, 2, 0, 3, 0, 0, 63, 0})}), false},
        {"progressive, its last scan's spectral range backwards",
         jpeg(kProgressive, replaced(all, all.size() - 1, scan({1}, 63, 1, 1, 0))), false},
        {"progressive, its last scan's spectral range past the last coefficient",
         jpeg(kProgressive, replaced(all, all.size() - 1, scan({1}, 1, 255, 1, 0))), true},
        {"progressive, its last scan's bit positions out of range",
         jpeg(kProgressive, replaced(all, all.size() - 1, scan({1}, 1, 63, 15, 15))), false},
        {"progressive, a lone scan of every coefficient to a bit out of range",
         jpeg(kProgressive, {scan({1, 2, 3}, 0, 255, 15, 15)}), false},
    };
    // EXPECT rather than ASSERT lets the remaining cases run after a mismatch, and the name tells
    // which one failed.
    for (const Case& c : cases) EXPECT_EQ(jpegScansCoverFrame(c.bytes), c.covered) << c.name;
}

}  // namespace
}  // namespace gm::platform::imageio
