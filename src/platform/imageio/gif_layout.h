// SPDX-License-Identifier: MIT
#pragma once

// Platform-internal: where each frame of a GIF lies in its bytes, found by walking the block
// structure without decoding any pixels, and a device that reads the GIF with the frames before
// a given one left out, so that a sequential reader can start at that frame. One thread at a time.

#include <QIODevice>
#include <QRect>

#include <cstdint>
#include <optional>
#include <vector>

namespace gm::platform::imageio {

struct GifLayout {
    // The end of the screen descriptor and the global colour table.
    std::int64_t headerEnd = 0;
    // Frame i lies from the end of frame i - 1 (of the header for frame 0) to frameEnds[i],
    // its extensions included.
    std::vector<std::int64_t> frameEnds;
    // The canvas area each frame draws, in canvas pixels.
    std::vector<QRect> frameRects;

    std::int64_t frameStart(std::size_t index) const {
        return index == 0 ? headerEnd : frameEnds[index - 1];
    }
};

// The layout of the first `maxFrames` frames of the GIF on `device`, read from its start;
// absent when it holds no GIF header. The walk ends at the trailer or at the first block it
// cannot read, so a damaged or cut file lists the frames before the damage.
std::optional<GifLayout> scanGifLayout(QIODevice& device, std::int64_t maxFrames);

// Reads the GIF on `source` as a GIF of its header, the frames from `first` on and a trailer.
// `source` must outlive the device; `first` must be a frame of `layout`.
class GifTailDevice final : public QIODevice {
  public:
    GifTailDevice(QIODevice& source, const GifLayout& layout, std::size_t first);

    bool isSequential() const override { return false; }
    qint64 size() const override;

  protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

  private:
    struct Span {
        std::int64_t from = 0;  // in the source; -1 for the trailer byte
        std::int64_t length = 0;
    };
    QIODevice& _source;
    std::vector<Span> _spans;
};

}  // namespace gm::platform::imageio
