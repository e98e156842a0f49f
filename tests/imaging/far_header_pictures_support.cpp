// SPDX-License-Identifier: MIT
#include "imaging/far_header_pictures.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <algorithm>

namespace gm::imaging::testing {
namespace {

// Makes pictures in memory whose size is found only far into their bytes. A banded picture is
// drawn and encoded through Qt, then the bytes are patched: comments push a JPEG's frame header
// back, or a TIFF gets a new first directory at its end. The patching functions work on their own
// copy and return it.
QImage bandedPicture(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(qRgb(0, 128, 0));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width / 10; ++x) picture.setPixel(x, y, qRgb(0, 0, 255));
    return picture;
}

PictureBytes encoded(const QImage& picture, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(picture.save(&buffer, format)) << format;
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    return {data, data + bytes.size()};
}

void putLittleEndian(PictureBytes& bytes, std::size_t at, std::uint32_t value, int width) {
    for (int i = 0; i < width; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

std::uint32_t littleEndianAt(const PictureBytes& bytes, std::size_t at) {
    // Only the top byte needs the unsigned type: 255 << 24 would not fit an int.
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
           std::uint32_t{bytes[at + 3]} << 24;
}

PictureBytes tiffWithDirectoryAtTheEnd(int width, int height) {
    return encoded(bandedPicture(width, height), "TIFF");
}

PictureBytes jpegPicture(int width, int height) {
    return encoded(bandedPicture(width, height), "JPEG");
}

PictureBytes withCommentsInFront(PictureBytes jpeg, std::size_t padding) {
    PictureBytes comments;
    while (padding > 0) {
        // A segment's 16-bit length includes its own two bytes, so a payload may not exceed 65533.
        // Padding of 100000 makes segments of 60000 and 40000, plus four bytes of marker and
        // length each.
        const std::size_t payload = std::min<std::size_t>(padding, 60000);
        comments.insert(comments.end(), {0xFF, 0xFE, static_cast<std::uint8_t>((payload + 2) >> 8),
                                         static_cast<std::uint8_t>((payload + 2) & 0xFF)});
        comments.insert(comments.end(), payload, 'c');
        padding -= payload;
    }
    // Two bytes in, behind the start marker, which must stay first.
    jpeg.insert(jpeg.begin() + 2, comments.begin(), comments.end());
    return jpeg;
}

PictureBytes markedAsReducedImage(PictureBytes tiff) {
    // A little-endian TIFF's first directory, written again at the end one entry longer, the new
    // entry first as the entries go by tag; what the old one points at stays where it is.
    EXPECT_EQ(tiff[0], 'I');
    const std::size_t old = littleEndianAt(tiff, 4);
    const std::size_t count = tiff[old] | tiff[old + 1] << 8;
    // A TIFF directory has to begin at an even offset.
    if (tiff.size() % 2 != 0) tiff.push_back(0);
    const std::size_t directory = tiff.size();
    tiff.resize(directory + 2 + 12);
    putLittleEndian(tiff, directory, static_cast<std::uint32_t>(count + 1), 2);
    // NewSubfileType (254), a long, 1: a reduced image.
    putLittleEndian(tiff, directory + 2, 254, 2);
    putLittleEndian(tiff, directory + 4, 4, 2);
    putLittleEndian(tiff, directory + 6, 1, 4);
    putLittleEndian(tiff, directory + 10, 1, 4);
    const auto entries = tiff.begin() + static_cast<std::ptrdiff_t>(old + 2);
    // Copied out first, since growing the vector invalidates iterators into it. The extra 4 bytes
    // are the offset of the next directory.
    const PictureBytes rest(entries, entries + static_cast<std::ptrdiff_t>(count * 12 + 4));
    tiff.insert(tiff.end(), rest.begin(), rest.end());
    putLittleEndian(tiff, 4, static_cast<std::uint32_t>(directory), 4);
    return tiff;
}

}  // namespace gm::imaging::testing
