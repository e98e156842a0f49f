// SPDX-License-Identifier: MIT
#pragma once

// Platform-internal: what the markers of a JPEG tell of its scans, read without decoding. Any
// thread.

#include <cstdint>
#include <span>

namespace gm::platform::imageio {

// Whether the scans that start within `bytes` code every coefficient of every component of the
// JPEG's frame down to its last bit: a sequential JPEG's once a scan has named each component, a
// progressive one's once its last refinement scans are there. Whether the last scan's data runs
// to its end is not told here (jpeg_entropy.h). False when the bytes hold no frame, end inside a
// marker segment, or are no sequence of JPEG markers.
bool jpegScansCoverFrame(std::span<const std::uint8_t> bytes);

}  // namespace gm::platform::imageio
