// SPDX-License-Identifier: MIT
#pragma once

// The image reference of every bitmap picture: opens it through the platform's picture
// decoder, reads its frames' properties and oriented sizes, decodes a frame no larger than a
// longest side at once or as a work, and turns the file a quarter turn by rewriting its
// orientation tag. Its opening state is guarded by its own lock and the opened decoder is
// shared, so any thread may open, decode, reload or unload it at once.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "imaging/image_ref.h"
#include "platform/imageio/picture_source.h"

namespace gm::imaging {

class ImageSource : public ImageRef {
  public:
    ImageSource(std::string path, ImageRefType ext, std::uint64_t fileSize,
                std::optional<Date> creationDate, std::optional<Date> addDate);
    ImageSource(std::string path, ImageRefType ext, FactsOnUse);
    ~ImageSource() override;

    std::optional<Date> shootDate() override;
    bool isLoaded() const override;
    bool hasPixelSize() const override;
    PixelSize pixelSize() override;
    // Frames of the open picture; 0 while it is not open.
    std::int64_t imageCount() const;

    // The opened picture, opening it on first need; null when it could not be opened, and
    // then not tried again until a reload or unload.
    std::shared_ptr<platform::PictureSource> openSource();
    std::optional<platform::PropertyMap> properties(std::int64_t index = 0);
    // The properties a look at the picture shows (the inspector's, on the main thread): those of
    // `properties`, except that an archive picture is never opened or read for them; its are
    // absent until a decode has opened it.
    virtual std::optional<platform::PropertyMap> shownProperties(std::int64_t index);
    // One value per key, in key order (null where missing); absent for no keys or no picture.
    std::optional<std::vector<platform::PropertyValue>> propertyValues(
        const std::vector<std::string>& keys, std::int64_t index);
    Size originalSize(std::int64_t index);
    std::int64_t orientation(std::int64_t index);
    static std::int64_t orientationOfProperties(const platform::PropertyMap& properties);

    ImageRefPtr load() override;
    void reload() override;
    void unload(const AnyObject& holder) override;

    // Frame `index` sized for the larger side of `size` (pixels), made at once and not cached:
    // a redraw of a good enough cached image, else a decode that may use an embedded preview.
    platform::Image cgImageForSize(std::int64_t index, Size size);
    platform::Image createThumbnail(std::int64_t index, std::int64_t maxPixel,
                                    bool fromImageIfAbsent = false);
    platform::Image decode(std::int64_t index, std::optional<std::int64_t> maxPixel);
    platform::Image cgImage(std::int64_t index, std::optional<std::int64_t> maxPixel);

    void loadCGImage(const AnyObject& holder, std::uint64_t priority,
                     std::optional<std::int64_t> maxPixel, WorkCallback callback,
                     WorkAborted aborted) override;
    void loadFrame(const AnyObject& holder, std::uint64_t priority,
                   std::optional<std::int64_t> maxPixel, std::int64_t index, WorkCallback callback,
                   WorkAborted aborted);
    void preloadCGImage(const AnyObject& holder, std::uint64_t cachePriority, std::int64_t flag,
                        std::int64_t maxPixel, WorkCallback callback) override;
    void loadCGImageForSize(const AnyObject& holder, std::uint64_t cachePriority, std::int64_t flag,
                            bool contain, std::int64_t level, Size size,
                            WorkCallback callback) override;

    // The decodes of this picture that its works count themselves in and out of: loads for the
    // screen waiting to start (not preloads, which may wait behind a whole grid), and every
    // work running, from just before it stops waiting until its decode returns.
    struct DecodeCounts {
        std::atomic<int> waiting = 0;
        std::atomic<int> running = 0;
    };
    virtual std::shared_ptr<DecodeCounts> decodeCounts() const { return _decodeCounts; }

    // Turns the picture a quarter turn anticlockwise by rewriting its orientation; true when
    // the file was rewritten (and the reference reloaded).
    bool rotate();
    // The orientation a quarter turn anticlockwise from `orientation`.
    static std::int64_t rotatedOrientation(std::int64_t orientation);

  protected:
    // Closes the picture and forgets its frames, its size and its date: the next reader of
    // them opens the new file.
    void forgetFile() override;
    // Opens the decoder from the picture's bytes; the one step an archive picture replaces.
    virtual std::shared_ptr<platform::PictureSource> makePictureSource();
    // The size `pixelSize` caches: frame 0's oriented size, read through the opened decoder.
    virtual Size measurePixelSize();
    // After each decode, on the thread that decoded.
    virtual void decodeDone() {}
    // The decoder while the picture is open, never opening it.
    std::shared_ptr<platform::PictureSource> openedSource() const;
    // Width and height of a property dictionary, swapped for orientations with a quarter turn.
    static std::optional<Size> orientedSizeOfProperties(const platform::PropertyMap& properties);
    static Size orientedSize(double width, double height, std::int64_t orientation);

  private:
    // The opening lifecycle: not tried, opened, or tried and failed.
    enum class OpenState { closed, open, failed };

    // `openSource` without reading frame 0's size; `openedHere` tells whether this call opened.
    std::shared_ptr<platform::PictureSource> openSourceOnce(bool& openedHere);

    // Frame `index` at its full size: the cached image when it is full size, else a decode.
    platform::Image fullSizeImage(std::int64_t index);
    // Forgets the opened picture (reload and unload).
    void closeSource();
    // Caches a decoded frame unless the picture was closed since `generation` was read.
    void storeDecoded(std::int64_t index, const platform::Image& image, std::uint64_t generation);
    AnyObject asTarget() { return std::static_pointer_cast<ImageRef>(shared_from_this()); }

    mutable std::mutex _stateMutex;
    OpenState _state = OpenState::closed;
    std::shared_ptr<platform::PictureSource> _cgisrc;
    // Raised by every close, so that an open racing a close does not store a stale picture.
    std::uint64_t _generation = 0;
    std::optional<PixelSize> _pixelSize;
    std::optional<std::optional<Date>> _shootDate;
    // One open at a time; never held across a hop to the main thread.
    std::mutex _openMutex;
    const std::shared_ptr<DecodeCounts> _decodeCounts = std::make_shared<DecodeCounts>();
};

}  // namespace gm::imaging
