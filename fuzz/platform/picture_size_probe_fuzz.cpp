// SPDX-License-Identifier: MIT
// Any bytes probed for a picture's size, streamed in runs or read where the probe asks, give a
// size or none, never a read outside them nor an allocation beyond the run being read.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/imageio/picture_size_probe.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    gm::platform::PictureSizeProbe streamed;
    for (std::size_t at = 0; at < size && !streamed.finished(); at += 97)
        streamed.feed(at, bytes.subspan(at, std::min<std::size_t>(97, size - at)));
    (void)streamed.size();
    gm::platform::PictureSizeProbe inPlace;
    while (!inPlace.finished() && inPlace.wanted() < size) {
        const auto at = static_cast<std::size_t>(inPlace.wanted());
        inPlace.feed(at, bytes.subspan(at, std::min<std::size_t>(4096, size - at)));
    }
    (void)inPlace.size();
    return 0;
}
