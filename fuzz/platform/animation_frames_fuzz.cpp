// SPDX-License-Identifier: MIT
// Any bytes opened as an animation give frames or null images, never a crash: the sequential
// frame reader, and past a frame it cannot decode the walk of the GIF's blocks and the reader
// that starts at a later frame.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/imageio/picture_source.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto bytes = std::make_shared<const gm::platform::Bytes>(data, data + size);
    auto source = gm::platform::PictureSource::openData(bytes);
    auto frames = source ? source->openFrameSequence() : nullptr;
    if (!frames) return 0;
    // Two passes, bounded for animations of many frames.
    const std::int64_t reads = std::min<std::int64_t>(2 * frames->count(), 16);
    for (std::int64_t i = 0; i < reads; ++i) (void)frames->next(64);
    return 0;
}
