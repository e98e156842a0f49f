// SPDX-License-Identifier: MIT
#pragma once

// The card of one picture: it learns its aspect from the picture's size, shows the thumbnail
// through an image layer fitted to the card, warms the image cache ahead of scrolling without a
// layer, drops the layer when unloaded, counts the memory its thumbnail costs and reloads when
// the picture's file changes. Main thread only; make it with ThumbnailImage::make().

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "imaging/image_ref.h"
#include "imaging/work_protocol.h"
#include "thumbnails/thumbnail_card.h"

namespace gm::thumbnails {

class ThumbnailImage : public ThumbnailCard {
  public:
    static constexpr std::int64_t preloadFlag = -997;
    static constexpr std::int64_t reloadTag = 111;
    static constexpr double reloadDelay = 0.1;
    static constexpr double loadingDelay = 0.1;
    // A size read runs behind the thumbnails of the cards on screen (4) and ahead of those off
    // screen (5, queued later): a large folder's reads would otherwise hold the first screen
    // back until the last card far below it had been measured.
    static constexpr std::uint64_t sizeReadPriority = 5;

    static std::shared_ptr<ThumbnailImage> make(const imaging::ImageRefPtr& imageRef);
    ThumbnailImage();
    ~ThumbnailImage() override;

    imaging::ImageRefPtr imageRef() const override { return _imageRef.lock(); }
    std::shared_ptr<solo::ImageLayer> imageLayer() const override;
    void setImageLayer(const std::shared_ptr<solo::ImageLayer>& layer);
    std::int64_t preloadedPixels() const { return _preloadFlag; }

    bool isThumbLoaded() const override;
    bool isInvalid() const override;
    bool transparencyGrid() const override;
    void setTransparencyGrid(bool on) override;
    std::optional<std::string> url() const override;
    platform::Image thumbImage() const override;
    std::optional<platform::Color> normalBackgroundColor() const override;
    platform::Color titleColor() const override;
    std::uint64_t memoryCost() const override;

    void prepare(Prepared then) override;
    // While the hold is set, the size read that `prepare` queues keeps waiting in the queue.
    void setSizeReadHold(imaging::WorkHold hold) { _sizeReadHold = std::move(hold); }
    void display(int priority) override;
    void preload(std::uint64_t priority) override;
    void unload() override;
    bool isAwaitingThumbnail() const override;
    void raise(int priority) override;
    void reload() override;
    void imageRefChanged(imaging::ImageRefChangeType type);
    // Told when a reload gave the card another shape, so that its document lays it out again.
    void setShapeChanged(std::function<void()> handler) { _shapeChanged = std::move(handler); }

  private:
    class Listener;
    void bind(const imaging::ImageRefPtr& imageRef);
    // Once the picture proved to give no image: a card too thin for the broken face takes a
    // shape that has room for it.
    void makeRoomForBrokenFace();
    // A card squared for want of its picture's size takes the picture's shape once the opened
    // picture tells it.
    void takeShapeOnceKnown();
    std::weak_ptr<ThumbnailImage> weakSelf();

    std::weak_ptr<imaging::ImageRef> _imageRef;
    std::int64_t _preloadFlag = 0;
    std::shared_ptr<Listener> _listener;
    imaging::WorkHold _sizeReadHold;
    // Who waits for the size read under way, in the order they asked; none while no read is.
    std::shared_ptr<std::vector<Prepared>> _sizeReadAnswers;
    std::function<void()> _shapeChanged;
    // The card's square stands in for a size its picture did not tell before it was opened.
    bool _shapeStandsIn = false;
};

}  // namespace gm::thumbnails
