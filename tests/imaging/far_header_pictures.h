// SPDX-License-Identifier: MIT
#pragma once

// Pictures whose size lies far from their start, made in memory: a TIFF as libtiff writes it by
// default, its first directory after its pixels, and a JPEG with large segments before its
// frame header.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gm::imaging::testing {

using PictureBytes = std::vector<std::uint8_t>;

// Green, with a blue band down its left tenth; uncompressed, three bytes a pixel or more.
PictureBytes tiffWithDirectoryAtTheEnd(int width, int height);
// The same picture as a JPEG.
PictureBytes jpegPicture(int width, int height);
// `jpeg` with `padding` bytes of comment segments between its start marker and the rest.
PictureBytes withCommentsInFront(PictureBytes jpeg, std::size_t padding);
// `tiff` with its first directory marked as a reduced image (a preview), which a decoder shows
// all the same: a header that names no size to be trusted before the picture is opened.
PictureBytes markedAsReducedImage(PictureBytes tiff);
// The little-endian 32-bit number at `at`.
std::uint32_t littleEndianAt(const PictureBytes& bytes, std::size_t at);

}  // namespace gm::imaging::testing
