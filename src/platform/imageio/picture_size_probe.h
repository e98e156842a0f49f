// SPDX-License-Identifier: MIT
#pragma once

// The size of a JPEG or a TIFF read from its bytes as they come, for a picture whose size lies
// further in than a decoder is given to read: a TIFF's first directory after its pixels, a JPEG's
// frame header after large segments. The probe says which bytes it wants next and passes over
// those before them; it keeps only the run it is reading (a directory entry, a segment's marker,
// the frame header, at most one 64 KiB segment that may hold EXIF), so a stream of any length
// is probed in a few kilobytes, and a caller that can read in place may jump to what it wants.
// A TIFF whose first directory may not be the picture its decoder shows (a preview, a camera
// raw's) gives no size. One thread at a time.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace gm::platform {

namespace imageio {
class ByteWalk;
class JpegFrameWalk;
class TiffDirectoryWalk;
}  // namespace imageio

// The stored size of a picture's first frame, in pixels, and its EXIF orientation (1 when it
// names none), which turns the stored size a quarter for 5 to 8.
struct HeaderSize {
    std::int64_t width = 0;
    std::int64_t height = 0;
    int orientation = 1;
};

class PictureSizeProbe {
  public:
    PictureSizeProbe();
    ~PictureSizeProbe();
    PictureSizeProbe(const PictureSizeProbe&) = delete;
    PictureSizeProbe& operator=(const PictureSizeProbe&) = delete;

    // The offset of the next byte the probe reads.
    std::uint64_t wanted() const;
    // Takes bytes that lie at offset `at` of the picture. Bytes before `wanted` are passed over;
    // bytes that start after it leave a gap, which ends the probe without a size.
    void feed(std::uint64_t at, std::span<const std::uint8_t> bytes);
    // The probe has its answer: a size, or none to be found.
    bool finished() const;
    std::optional<HeaderSize> size() const;

  private:
    // The walk's current ask; the format's own signature before the format is known.
    std::uint64_t askedAt() const;
    std::uint32_t askedCount() const;
    void takeRun();

    std::unique_ptr<imageio::JpegFrameWalk> _jpeg;
    std::unique_ptr<imageio::TiffDirectoryWalk> _tiff;
    imageio::ByteWalk* _walk = nullptr;
    bool _gap = false;  // bytes came after a gap: what the walk wanted never came
    // The bytes of the current ask read so far.
    std::vector<std::uint8_t> _run;
};

}  // namespace gm::platform
