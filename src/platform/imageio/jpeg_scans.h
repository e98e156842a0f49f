// SPDX-License-Identifier: MIT
#pragma once

// Platform-internal: what the markers of a JPEG tell of its scans, read without decoding. Any
// thread.

#include <cstdint>
#include <span>

namespace gm::platform::imageio {

inline constexpr std::uint8_t kJpegStartOfImage = 0xD8;
inline constexpr std::uint8_t kJpegEndOfImage = 0xD9;
inline constexpr std::uint8_t kJpegStartOfScan = 0xDA;

// Whether a marker's code starts a frame, whose header holds the picture's size. 0xC4 (Huffman
// tables), 0xC8 (reserved) and 0xCC (arithmetic conditioning) share the range.
inline bool isJpegStartOfFrame(std::uint8_t code) {
    return code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
}

// Markers that stand alone, without a length: restarts and the temporary marker.
inline bool jpegMarkerStandsAlone(std::uint8_t code) {
    return (code >= 0xD0 && code <= 0xD7) || code == 0x01;
}

// Whether the scans that start within `bytes` code every coefficient of every component of the
// JPEG's frame down to its last bit: a sequential JPEG's once a scan has named each component, a
// progressive one's once its last refinement scans are there. Whether the last scan's data runs
// to its end is not told here (jpeg_entropy.h). False when the bytes hold no frame, end inside a
// marker segment, or are no sequence of JPEG markers.
bool jpegScansCoverFrame(std::span<const std::uint8_t> bytes);

}  // namespace gm::platform::imageio
