// SPDX-License-Identifier: MIT
#include "platform/imageio/jpeg_frame_walk.h"

#include <algorithm>
#include <string_view>

#include "platform/imageio/jpeg_scans.h"
#include "platform/imageio/tiff_directory_walk.h"

namespace gm::platform::imageio {
namespace {

// The segment where EXIF lives.
constexpr std::uint8_t kApplication1 = 0xE1;
constexpr std::string_view kExifStart{"Exif\0\0", 6};
// A frame header's precision, height and width.
constexpr std::uint32_t kFrameHeadBytes = 5;

std::uint64_t bigEndian(std::span<const std::uint8_t> bytes) {
    return readUnsigned(bytes, false);
}

}  // namespace

void JpegFrameWalk::nextMarker(std::uint64_t at) {
    _ask = {at, 4};
    _step = &JpegFrameWalk::readMarker;
}

void JpegFrameWalk::readMarker(std::span<const std::uint8_t> bytes) {
    if (bytes[0] != 0xFF) {
        _state = WalkState::failed;
        return;
    }
    const std::uint8_t code = bytes[1];
    // Any number of fill bytes may come before a marker's code.
    if (code == 0xFF) return nextMarker(_ask.at + 1);
    if (jpegMarkerStandsAlone(code)) return nextMarker(_ask.at + 2);
    const std::uint64_t length = bigEndian(bytes.subspan(2, 2));
    // The size comes before any scan: data, the end or a second start before it is no frame.
    if (code == kJpegStartOfScan || code == kJpegEndOfImage || code == kJpegStartOfImage ||
        code == 0x00 || length < 2) {
        _state = WalkState::failed;
        return;
    }
    const std::uint64_t body = _ask.at + 4;
    _segmentEnd = _ask.at + 2 + length;
    if (isJpegStartOfFrame(code)) {
        if (length - 2 < kFrameHeadBytes) {
            _state = WalkState::failed;
            return;
        }
        _ask = {body, kFrameHeadBytes};
        _step = &JpegFrameWalk::readFrame;
    } else if (code == kApplication1 && !_exifRead && length - 2 >= kExifStart.size()) {
        _ask = {body, static_cast<std::uint32_t>(length - 2)};
        _step = &JpegFrameWalk::readApplicationSegment;
    } else {
        nextMarker(_segmentEnd);
    }
}

void JpegFrameWalk::readFrame(std::span<const std::uint8_t> bytes) {
    _height = static_cast<std::int64_t>(bigEndian(bytes.subspan(1, 2)));
    _width = static_cast<std::int64_t>(bigEndian(bytes.subspan(3, 2)));
    // A height of 0 is given later, after the first scan: not a header's size.
    _state = _width > 0 && _height > 0 ? WalkState::found : WalkState::failed;
}

void JpegFrameWalk::readApplicationSegment(std::span<const std::uint8_t> bytes) {
    // The first EXIF segment's orientation stands, as the metadata reader takes it; other kinds
    // of the same marker (XMP) are passed over.
    if (std::equal(kExifStart.begin(), kExifStart.end(), bytes.begin())) {
        _exifRead = true;
        TiffDirectoryWalk exif;
        walkInMemory(exif, bytes.subspan(kExifStart.size()));
        if (exif.state() == WalkState::found) _orientation = exif.fields().orientation;
    }
    nextMarker(_segmentEnd);
}

}  // namespace gm::platform::imageio
