// SPDX-License-Identifier: MIT
#include "imaging/entry_picture.h"

#include <utility>

namespace gm::imaging {

// `_count` and `_type` are read from `first` before `_held` moves it away. Members are initialised
// in the order the class declares them, so `_held` must stay declared after those two, or they
// would go through an emptied pointer.
EntryPicture::EntryPicture(Reading first, Reader readAgain)
    : _readAgain(std::move(readAgain)),
      _count(first.decoder->count()),
      _type(first.decoder->typeIdentifier()),
      _held(std::move(first)) {}

std::shared_ptr<platform::PictureSource> EntryPicture::heldDecoder() const {
    std::lock_guard lock(_mutex);
    return _held.decoder;
}

// `_mutex` is never held while the entry is read, so `heldBytes()` or a look at kept properties
// need not wait for a slow reading; `_readMutex` alone keeps readings one at a time.
std::shared_ptr<platform::PictureSource> EntryPicture::decoder() const {
    {
        std::lock_guard lock(_mutex);
        if (_held.decoder || _failed) return _held.decoder;
    }
    std::lock_guard reading(_readMutex);
    {
        // Looked at again because a thread that waited for `_readMutex` may find that the one
        // before it has read the entry, or failed to.
        std::lock_guard lock(_mutex);
        if (_held.decoder || _failed) return _held.decoder;
    }
    Reading again = _readAgain();
    std::lock_guard lock(_mutex);
    // Set before the move below, which empties `again`.
    _failed = !again.decoder;
    _held = std::move(again);
    return _held.decoder;
}

// The outer optional tells whether frame `index` was read at all, the inner one what that reading
// gave, so a frame without properties is not read again.
std::optional<std::optional<platform::PropertyMap>> EntryPicture::keptProperties(
    std::int64_t index) const {
    std::lock_guard lock(_mutex);
    const auto kept = _properties.find(index);
    if (kept == _properties.end()) return std::nullopt;
    return kept->second;
}

std::optional<platform::PropertyMap> EntryPicture::readProperties(
    const platform::PictureSource& from, std::int64_t index) const {
    auto read = from.properties(index);
    std::lock_guard lock(_mutex);
    // Two threads may read the same frame at once: the first result stored stays, and both return
    // it.
    return _properties.try_emplace(index, std::move(read)).first->second;
}

std::optional<platform::PropertyMap> EntryPicture::properties(std::int64_t index) const {
    if (auto kept = keptProperties(index)) return *kept;
    const auto held = decoder();
    return held ? readProperties(*held, index) : std::nullopt;
}

std::optional<platform::PropertyMap> EntryPicture::knownProperties(std::int64_t index) const {
    if (auto kept = keptProperties(index)) return *kept;
    const auto held = heldDecoder();
    return held ? readProperties(*held, index) : std::nullopt;
}

platform::Image EntryPicture::thumbnail(std::int64_t index, std::int64_t maxPixel,
                                        bool fromImageIfAbsent) const {
    // This local share keeps the decoder alive through the decode if another thread calls
    // `letGo()` meanwhile.
    const auto held = decoder();
    return held ? held->thumbnail(index, maxPixel, fromImageIfAbsent) : platform::Image();
}

std::unique_ptr<platform::FrameSequence> EntryPicture::openFrameSequence() const {
    const auto held = decoder();
    return held ? held->openFrameSequence() : nullptr;
}

void EntryPicture::letGo() {
    // Frame 0's properties are what a look at the picture asks for (the inspector's rows, the
    // shooting date): kept now, they never cost a second reading of the entry.
    if (_count > 0) knownProperties(0);
    Reading dropped;
    {
        std::lock_guard lock(_mutex);
        // `_failed` stays as it was, so the next `decoder()` after a let-go reads the entry again.
        dropped = std::exchange(_held, Reading{});
    }
    // The bytes are freed here, outside the lock, unless another decode still holds them.
}

std::uint64_t EntryPicture::heldBytes() const {
    std::lock_guard lock(_mutex);
    return _held.decoder ? _held.bytes : 0;
}

}  // namespace gm::imaging
