// SPDX-License-Identifier: MIT
#pragma once

// Platform-internal: a JPEG's size from its frame header, found by walking its marker segments
// from the start however many come first, and its orientation from its first EXIF segment.
// Each segment's length is read and its body passed over unread; only the frame header and an
// application segment that may hold EXIF (64 KiB at most) are read. One thread at a time.

#include <cstdint>

#include "platform/imageio/byte_walk.h"

namespace gm::platform::imageio {

class JpegFrameWalk final : public ByteWalk {
  public:
    JpegFrameWalk() = default;
    ByteAsk ask() const override { return _ask; }
    void take(std::span<const std::uint8_t> bytes) override { (this->*_step)(bytes); }
    // Found once the frame header was read; failed when a scan or the end came first.
    WalkState state() const override { return _state; }
    std::int64_t width() const { return _width; }
    std::int64_t height() const { return _height; }
    int orientation() const { return _orientation; }

  private:
    using Step = void (JpegFrameWalk::*)(std::span<const std::uint8_t>);

    void readMarker(std::span<const std::uint8_t> bytes);
    void readFrame(std::span<const std::uint8_t> bytes);
    void readApplicationSegment(std::span<const std::uint8_t> bytes);
    // Asks for the marker at `at`.
    void nextMarker(std::uint64_t at);

    // The bytes at 0 are the start-of-image marker; the first segment's marker follows it.
    Step _step = &JpegFrameWalk::readMarker;
    ByteAsk _ask{2, 4};
    WalkState _state = WalkState::reading;
    std::uint64_t _segmentEnd = 0;
    bool _exifRead = false;
    std::int64_t _width = 0;
    std::int64_t _height = 0;
    int _orientation = 1;
};

}  // namespace gm::platform::imageio
