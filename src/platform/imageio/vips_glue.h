// SPDX-License-Identifier: MIT
#pragma once

// Platform-internal: the raw libvips calls of the picture decoder, kept apart from its policy.
// Every function may be called from any thread; each call owns the images it makes.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/image.h"
#include "platform/imageio/decoder_backends.h"

typedef struct _VipsImage VipsImage;

namespace gm::platform::imageio {

// What a libvips header tells of one page of a picture.
struct VipsHeader {
    std::int64_t width = 0;
    // The height of one page.
    std::int64_t height = 0;
    std::int64_t pages = 1;
    int orientation = 1;
    std::string colorModel;
    std::optional<std::string> profileName;
    // Per-page delays in milliseconds, for animations.
    std::vector<int> delays;
};

// What a load counts as a failure: a picture whose data ends early always fails; `warning`
// fails also on any warning of the decoder (damaged data it would go on past).
enum class FailOn { truncated, warning };

// Reads the header of page `page` without decoding pixels; absent when libvips fails.
std::optional<VipsHeader> readVipsHeader(const PictureInput& input, std::int64_t page);
// Decodes page `page`, upright and shrunk on load to at most maxPixel on its longer side, never
// enlarged: `pageSide` is the longer side of the page. The levels of a pyramid TIFF are used to
// decode less, never to show less.
Image vipsThumbnail(const PictureInput& input, std::int64_t page, std::int64_t pageSide,
                    std::int64_t maxPixel, FailOn failOn = FailOn::truncated);
// The JPEG decoder's own scale-down, 1, 2, 4 or 8: the largest that still leaves at least
// maxPixel pixels on the longer side of a width x height picture.
int jpegScaleFor(std::int64_t width, std::int64_t height, std::int64_t maxPixel);
// Decodes a width x height JPEG scaled down in the decoder (jpegScaleFor), then shrunk to
// maxPixel on its longer side (the shorter one rounded from the whole picture's) and turned
// upright. libvips' own thumbnailing leaves at least a factor of two to its resampling, so a
// picture shrunk by less than four is decoded whole there.
Image vipsJpegThumbnail(const PictureInput& input, std::int64_t width, std::int64_t height,
                        std::int64_t maxPixel, FailOn failOn = FailOn::truncated);
// Decodes page `page` from the full picture, never from a preview embedded in the file (libvips'
// own thumbnailing would take a large enough HEIF thumbnail instead).
Image vipsThumbnailOfFullPicture(const PictureInput& input, std::int64_t page,
                                 std::int64_t maxPixel);
// Decodes a single-page picture with the given orientation (its own tag ignored).
Image vipsThumbnailWithOrientation(const PictureInput& input, std::int64_t maxPixel,
                                   int orientation);
// Converts a decoded libvips image to the platform image (sRGB, 8 bits, premultiplied), once.
// Takes ownership of `image`.
Image imageFromVips(VipsImage* image);
// Shrinks an RGB(A) 8-bit pixel buffer to maxPixel on its longer side and converts it.
Image imageFromPixels(const std::uint8_t* pixels, int width, int height, int bands,
                      std::int64_t maxPixel, int orientation);

}  // namespace gm::platform::imageio
