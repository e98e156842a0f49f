// SPDX-License-Identifier: MIT
#include "platform/imageio/gif_layout.h"

#include <algorithm>

namespace gm::platform::imageio {
namespace {

// Finds the frames of a GIF by walking its blocks without decoding pixels, then presents a
// shortened GIF made from them. scanGifLayout records where the header ends and, for each complete
// image, its end offset and rect. GifTailDevice uses those offsets to join the header, the frames
// from a chosen one on and a trailer byte into one stream. It reads from the source on demand, so
// the source must outlive it.
constexpr char kGifExtension = 0x21;
constexpr char kGifImage = 0x2c;
constexpr char kGifTrailer = 0x3b;

// The size in bytes of the colour table that a packed-fields byte announces, 0 without one.
std::int64_t colourTableBytes(unsigned char packed) {
    // The low three bits hold the size exponent: 0x80 gives 3 * 2 = 6 bytes and 0x87 gives 3 * 256
    // = 768.
    return (packed & 0x80) ? 3 * (std::int64_t{2} << (packed & 0x07)) : 0;
}

bool skipExactly(QIODevice& device, std::int64_t bytes) {
    return bytes == 0 || device.skip(bytes) == bytes;
}

// Skips a chain of data sub-blocks up to and including its empty terminator.
bool skipSubBlocks(QIODevice& device) {
    char length = 0;
    while (device.getChar(&length)) {
        if (length == 0) return true;
        // The cast matters where char is signed: a length of 200 would otherwise arrive as -56.
        if (!skipExactly(device, static_cast<unsigned char>(length))) return false;
    }
    return false;
}

// Low byte first: 0x2c 0x01 reads as 300.
int readUint16(const QByteArray& bytes, int at) {
    return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}

// Reads an image block after its separator: the rect from its descriptor, then skips its local
// colour table, code size and data.
std::optional<QRect> skipImage(QIODevice& device) {
    const QByteArray descriptor = device.read(9);
    if (descriptor.size() != 9) return std::nullopt;
    if (!skipExactly(device, colourTableBytes(static_cast<unsigned char>(descriptor[8])))) {
        return std::nullopt;
    }
    char codeSize = 0;
    if (!device.getChar(&codeSize) || !skipSubBlocks(device)) return std::nullopt;
    return QRect(readUint16(descriptor, 0), readUint16(descriptor, 2), readUint16(descriptor, 4),
                 readUint16(descriptor, 6));
}

}  // namespace

// Damage after the header ends the walk but keeps the frames found so far, so a result may hold
// fewer than maxFrames, or none. Absent means that the device could not seek or does not begin as
// a GIF.
std::optional<GifLayout> scanGifLayout(QIODevice& device, std::int64_t maxFrames) {
    if (!device.seek(0)) return std::nullopt;
    const QByteArray header = device.read(13);
    if (header.size() != 13 || !header.startsWith("GIF8")) return std::nullopt;
    GifLayout layout;
    if (!skipExactly(device, colourTableBytes(static_cast<unsigned char>(header[10])))) {
        return layout;
    }
    layout.headerEnd = device.pos();
    char block = 0;
    while (static_cast<std::int64_t>(layout.frameEnds.size()) < maxFrames &&
           device.getChar(&block)) {
        if (block == kGifExtension) {
            char label = 0;
            if (!device.getChar(&label) || !skipSubBlocks(device)) break;
        } else if (block != kGifImage) {
            break;  // the trailer, or bytes that are no block
        } else if (auto rect = skipImage(device)) {
            // Recorded only once the whole image has been skipped, so a truncated last frame is
            // left out and both lists stay the same length.
            layout.frameEnds.push_back(device.pos());
            layout.frameRects.push_back(*rect);
        } else {
            break;
        }
    }
    return layout;
}

// The layout must hold at least one frame, since back() is read here. The offset -1 marks the
// trailer, which is made up in readData and not read from the source.
GifTailDevice::GifTailDevice(QIODevice& source, const GifLayout& layout, std::size_t first)
    : _source(source) {
    _spans.push_back({0, layout.headerEnd});
    const std::int64_t from = layout.frameStart(first);
    _spans.push_back({from, layout.frameEnds.back() - from});
    _spans.push_back({-1, 1});
}

qint64 GifTailDevice::size() const {
    qint64 total = 0;
    for (const Span& span : _spans) total += span.length;
    return total;
}

qint64 GifTailDevice::readData(char* data, qint64 maxSize) {
    qint64 done = 0;
    qint64 spanStart = 0;
    for (const Span& span : _spans) {
        // The offset of the next byte within this span. With spans of 800, 500 and 1 bytes, a read
        // of 100 at 790 takes 10 from the first, then starts the second at 790 + 10 - 800 = 0.
        const qint64 at = pos() + done - spanStart;
        spanStart += span.length;
        if (at >= span.length || done == maxSize) continue;
        const qint64 want = std::min(maxSize - done, span.length - at);
        if (span.from < 0) {
            data[done++] = kGifTrailer;
            continue;
        }
        // Bytes already copied are returned before a failure is reported; -1 is given only when
        // there are none.
        if (!_source.seek(span.from + at)) return done > 0 ? done : -1;
        const qint64 got = _source.read(data + done, want);
        if (got <= 0) return done > 0 ? done : -1;
        done += got;
        // Going on after a short read would put the next span's bytes where the rest of this one
        // belongs.
        if (got < want) break;
    }
    return done;
}

}  // namespace gm::platform::imageio
