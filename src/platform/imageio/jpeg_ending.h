// SPDX-License-Identifier: MIT
#pragma once

// Platform-internal: what the end of a JPEG tells of how to decode it. Any thread.

#include <memory>

#include "platform/imageio/decoder_backends.h"

namespace gm::platform::imageio {

enum class JpegEnd {
    // Ends with its end marker (or is too large to read whole): decoded as it is.
    asStored,
    // Lacks only its end marker: decoded with it put back.
    lacksOnlyMarker,
    // Lacks more: no image.
    cutShort,
};

// The JPEG's bytes when their last 4 KiB hold no end marker and they are not too large to read
// whole; null otherwise.
std::shared_ptr<const Bytes> unmarkedJpegBytes(const PictureInput& input);
// What bytes that lack an end marker lack besides it: nothing, once their scans code every
// coefficient of the frame to its last bit and the coded data of the last runs to its end.
JpegEnd judgeUnmarkedJpeg(const Bytes& bytes);
// The bytes with an end marker put back.
PictureInput withEndMarker(const Bytes& bytes);

}  // namespace gm::platform::imageio
