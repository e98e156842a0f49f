// SPDX-License-Identifier: MIT
#pragma once

// One item of a thumbnail grid: a layer with a thumb layer and a one-line title, which sizes
// itself from its picture's aspect and is displayed, preloaded and unloaded by its document.
// The bare card is a placeholder that is invalid and never prepares; the picture and folder
// cards derive from it. Main thread only; make cards with std::make_shared.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "imaging/image_ref.h"
#include "platform/graphics/color.h"
#include "platform/layers/layer.h"
#include "platform/layers/text_layer.h"
#include "sources/scanner.h"
#include "thumbnails/card_geometry.h"
#include "thumbnails/display_card.h"

namespace gm::solo {
class ImageLayer;
}

namespace gm::thumbnails {

class ThumbnailCard : public platform::Layer, public DisplayCard {
  public:
    using Prepared = std::function<void(bool)>;
    static constexpr double flashDuration = 0.5;

    ThumbnailCard();
    ~ThumbnailCard() override;

    // --- aspect and geometry (document coordinates, y down) ---
    const std::optional<imaging::PixelSize>& thumbAspect() const;
    // An aspect whose ratio is 0 leaves the card without one.
    void setThumbAspect(std::optional<imaging::PixelSize> aspect);
    bool thumbResize() const { return _geometry.thumbResize; }
    void setThumbResize(bool resize) { _geometry.thumbResize = resize; }
    bool isLaidOut() const { return _geometry.isLaidOut(); }
    platform::Insets padding() const { return _geometry.padding(); }
    bool layoutToWidth(double width, platform::Point origin);
    bool layoutToHeight(double height, platform::Point origin);
    std::optional<platform::Size> outerSize() const { return _geometry.outerSize(); }
    std::optional<platform::Rect> thumbRect() const;
    std::optional<platform::Rect> thumbRectIn(platform::Size size) const;
    platform::Rect thumbFrameInDocument() const;
    virtual platform::Rect imageFrameInDocument() const { return thumbFrameInDocument(); }
    // The geometry the layouts work on; applyGeometry puts its frame on the layer.
    CardGeometry& geometry() { return _geometry; }
    void applyGeometry();
    void setCardFrame(const platform::Rect& frame);
    // Width of the document that holds the card (its insets follow it); none outside one.
    void setContainerWidth(std::optional<double> width) { _geometry.containerWidth = width; }

    // --- parts ---
    const std::shared_ptr<platform::Layer>& thumbLayer() const { return _thumbLayer; }
    void setThumbLayer(std::shared_ptr<platform::Layer> layer);
    const std::shared_ptr<platform::TextLayer>& titleLayer() const { return _titleLayer; }
    virtual std::shared_ptr<solo::ImageLayer> imageLayer() const { return nullptr; }
    virtual platform::Image thumbImage() const { return {}; }
    virtual std::optional<std::string> url() const { return std::nullopt; }
    // The item: a picture card's picture, a folder card's scanner (both held weakly).
    virtual imaging::ImageRefPtr imageRef() const { return nullptr; }
    virtual sources::ScannerPtr scanner() const { return nullptr; }
    virtual bool isFolder() const { return false; }

    // --- state ---
    virtual bool isThumbLoaded() const { return false; }
    virtual bool isInvalid() const { return true; }
    virtual bool transparencyGrid() const { return _transparencyGrid; }
    virtual void setTransparencyGrid(bool on) { _transparencyGrid = on; }
    bool selected() const { return _selected; }
    void setSelected(bool selected);
    virtual bool smaller() const { return _geometry.smaller; }
    virtual void setSmaller(bool smaller);
    // The document's stage: while the card is shown it hangs there, hidden it leaves it, so
    // that a paint or a scroll walks only the shown cards.
    void setStage(const std::shared_ptr<platform::Layer>& stage) { _stage = stage; }

    // --- style ---
    virtual std::optional<platform::Color> normalBackgroundColor() const { return std::nullopt; }
    virtual std::optional<platform::Color> smallerBackgroundColor() const { return std::nullopt; }
    virtual platform::Color selectedBackgroundColor() const;
    virtual platform::Color titleColor() const;
    virtual platform::Color smallerTitleColor() const;
    virtual platform::Color selectedTitleColor() const;
    void updateStyle();
    virtual void layoutParts();
    void flash(double duration = flashDuration);
    void showLoading(double delay);
    void hideLoading();

    // --- loading (DisplayCard) ---
    platform::Rect frame() const override { return _geometry.frame; }
    bool isHidden() const override { return _geometry.hidden; }
    void setHidden(bool hidden) override;
    std::uint64_t memoryCost() const override { return 0; }
    // Makes the aspect known, then answers true; false when the item cannot be shown.
    virtual void prepare(Prepared then) { then(false); }
    virtual void reload() {}
    void display(int /*priority*/) override {}
    void preload(std::uint64_t /*priority*/) override {}
    void unload() override {}

  protected:
    // What the card's works name as their holder, and the key they are cancelled by.
    imaging::AnyObject holder();
    const void* holderKey() const { return static_cast<const void*>(this); }
    // Cancels every work the card queued on the shared work queue.
    void cancelWorks();

  private:
    void placeThumbLayer(const platform::Rect& rect);
    void removeThumbLayer();

    CardGeometry _geometry;
    std::shared_ptr<platform::Layer> _thumbLayer;
    std::shared_ptr<platform::TextLayer> _titleLayer;
    std::weak_ptr<platform::Layer> _stage;
    bool _transparencyGrid = false;
    bool _selected = false;
};

using ThumbnailCardPtr = std::shared_ptr<ThumbnailCard>;

}  // namespace gm::thumbnails
