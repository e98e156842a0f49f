// SPDX-License-Identifier: MIT
#pragma once

// The opened picture of an archive entry: its frame count and type, and the decoder made from
// the entry's bytes, read whole, which it may let go of (its picture does once a decode is done)
// and reads again when a decode or property read next needs it. Any thread, as a PictureSource:
// a decode keeps its own share of the bytes while it runs.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/imageio/picture_source.h"

namespace gm::imaging {

class EntryPicture final : public platform::PictureSource {
  public:
    // One reading of the entry: the decoder made from its bytes, and how many bytes it holds.
    struct Reading {
        std::shared_ptr<platform::PictureSource> decoder;
        std::uint64_t bytes = 0;
    };
    using Reader = std::function<Reading()>;

    // `first` has a decoder; `readAgain` reads the entry again when it is needed after a let-go.
    EntryPicture(Reading first, Reader readAgain);

    std::int64_t count() const override { return _count; }
    std::string typeIdentifier() const override { return _type; }
    std::optional<platform::PropertyMap> properties(std::int64_t index) const override;
    platform::Image thumbnail(std::int64_t index, std::int64_t maxPixel,
                              bool fromImageIfAbsent) const override;
    std::unique_ptr<platform::FrameSequence> openFrameSequence() const override;

    // The entry's bytes while the decoder is held, else 0.
    std::uint64_t heldBytes() const;
    // Drops this picture's hold on the decoder and its bytes.
    void letGo();

  private:
    // The decoder, read again when it was let go; null once a reading failed (the archive
    // changed under it), which is not tried again.
    std::shared_ptr<platform::PictureSource> decoder() const;

    const Reader _readAgain;
    const std::int64_t _count;
    const std::string _type;
    mutable std::mutex _readMutex;  // one reading of the entry at a time
    mutable std::mutex _mutex;      // guards the fields below
    mutable Reading _held;
    mutable bool _failed = false;
};

}  // namespace gm::imaging
