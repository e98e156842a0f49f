// SPDX-License-Identifier: MIT
#pragma once

// The opened picture of an archive entry: its frame count and type, the properties read of its
// frames, and the decoder made from the entry's bytes, read whole, which it may let go of (its
// picture does once a decode is done) and reads again when a decode next needs it. Properties
// once read are kept, so that a look at them (the inspector's, on the main thread) never reads
// the entry again. Any thread, as a PictureSource: a decode keeps its own share of the bytes
// while it runs.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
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
    // Kept properties, else read through the decoder, which reads the entry again if needed.
    std::optional<platform::PropertyMap> properties(std::int64_t index) const override;
    platform::Image thumbnail(std::int64_t index, std::int64_t maxPixel,
                              bool fromImageIfAbsent) const override;
    std::unique_ptr<platform::FrameSequence> openFrameSequence() const override;

    // The properties of frame `index` without reading the entry: kept ones, or read through
    // the decoder while it is held; absent otherwise.
    std::optional<platform::PropertyMap> knownProperties(std::int64_t index) const;
    // The entry's bytes while the decoder is held, else 0.
    std::uint64_t heldBytes() const;
    // Drops this picture's hold on the decoder and its bytes, keeping frame 0's properties
    // first.
    void letGo();

  private:
    // The decoder, read again when it was let go; null once a reading failed (the archive
    // changed under it), which is not tried again.
    std::shared_ptr<platform::PictureSource> decoder() const;
    // The decoder while it is held, never reading.
    std::shared_ptr<platform::PictureSource> heldDecoder() const;
    std::optional<std::optional<platform::PropertyMap>> keptProperties(std::int64_t index) const;
    // Reads frame `index`'s properties through `from` and keeps them.
    std::optional<platform::PropertyMap> readProperties(const platform::PictureSource& from,
                                                        std::int64_t index) const;

    const Reader _readAgain;
    const std::int64_t _count;
    const std::string _type;
    mutable std::mutex _readMutex;  // one reading of the entry at a time
    mutable std::mutex _mutex;      // guards the fields below
    mutable Reading _held;
    mutable bool _failed = false;
    // What each frame's properties were when read; the entry's bytes never change under it.
    mutable std::map<std::int64_t, std::optional<platform::PropertyMap>> _properties;
};

}  // namespace gm::imaging
