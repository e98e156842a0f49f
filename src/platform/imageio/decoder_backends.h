// SPDX-License-Identifier: MIT
#pragma once

// Platform-internal: the decoder back ends behind PictureSource, one per library, and the
// helpers they share. Only the picture decoder's policy (picture_source.cpp) picks among them.

#include <memory>
#include <optional>
#include <string>

#include <QImage>

#include "platform/imageio/picture_source.h"

namespace gm::platform::imageio {

// Where a picture's bytes come from: a file path, or bytes in memory.
struct PictureInput {
    std::string path;
    std::shared_ptr<const Bytes> bytes;

    bool inMemory() const { return bytes != nullptr; }
};

// The libvips loader that recognises the input ("jpegload", "tiffload", ...), or empty.
std::string findVipsLoader(const PictureInput& input);
// Whether the loader is one the viewer trusts with outside pictures.
bool isAllowedVipsLoader(const std::string& loader);

std::shared_ptr<PictureSource> openWithVips(const PictureInput& input, const std::string& loader);
std::shared_ptr<PictureSource> openWithLibRaw(const PictureInput& input);
std::shared_ptr<PictureSource> openWithQt(const PictureInput& input);
// Whether libraw, or one of Qt's allowed readers, tells the input for a picture of its own.
bool libRawRecognizes(const PictureInput& input);
bool qtRecognizes(const PictureInput& input);
// A sequential frame reader for an animation of that format ("gif" or "webp") and frame count.
std::unique_ptr<FrameSequence> openAnimationFrames(const PictureInput& input, const char* format,
                                                   std::int64_t count);

// The EXIF, TIFF and GPS dictionaries (and "Orientation" when the metadata has one) that exiv2
// reads from the input; empty when it reads nothing, and only "MetadataDamaged" when the
// input's metadata block is there but cannot be read.
PropertyMap readMetadataProperties(const PictureInput& input);
// The description of an ICC profile, or absent when the profile cannot be read.
std::optional<std::string> iccProfileDescription(const std::uint8_t* data, std::size_t size);

// True when an image of width x height pixels stays within the decode cap.
bool withinDecodeCap(std::int64_t width, std::int64_t height);
// The size that fits (width, height) within maxPixel on the longer side (no enlargement).
std::pair<std::int64_t, std::int64_t> fittedSize(std::int64_t width, std::int64_t height,
                                                 std::int64_t maxPixel);

}  // namespace gm::platform::imageio
