// SPDX-License-Identifier: MIT
// Any bytes walked as a JPEG's markers give an answer, never a read outside them: the account of
// the scans of a JPEG that lacks its end marker.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/imageio/jpeg_scans.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)gm::platform::imageio::jpegScansCoverFrame(std::span<const std::uint8_t>(data, size));
    return 0;
}
