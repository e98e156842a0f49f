// SPDX-License-Identifier: MIT
#include "thumbnails/thumbnail_card.h"

#include <algorithm>
#include <cmath>

#include "foundation/fonts.h"
#include "imaging/work_queue.h"
#include "platform/graphics/appearance.h"
#include "platform/layers/transaction.h"
#include "solo/image_layer.h"

namespace gm::thumbnails {

namespace {

// Keeps a card's layer in step with its geometry record. The layouts and setCardFrame change the
// record first, then applyGeometry carries its visibility and frame over to the layer, and a new
// size leads on to layoutParts, which places the picture and the title. Showing or hiding a card
// also hangs it on the document's stage or takes it off. Code that edits the record through
// geometry() needs applyGeometry afterwards, or the layer keeps its old place.
constexpr double cardCornerRadius = 2;
constexpr double titleGap = 5;
constexpr double listTitleGap = 10;

}  // namespace

ThumbnailCard::ThumbnailCard() : _titleLayer(std::make_shared<platform::TextLayer>()) {
    _geometry.hidden = true;
    Layer::setHidden(true);
    setCornerRadius(cardCornerRadius);
    _titleLayer->setFont(foundation::systemFont12());
    _titleLayer->setZPosition(1);
    _titleLayer->setTruncationMode(platform::TextTruncation::end);
    _titleLayer->setContentsScale(platform::mainScreenScale());
    _titleLayer->setForegroundColor(platform::labelColor());
    addSublayer(_titleLayer);
    // Virtual calls made in a constructor stop at this class, so a derived card's own colours
    // appear only with a later updateStyle.
    updateStyle();
}

ThumbnailCard::~ThumbnailCard() {
    cancelWorks();
}

imaging::AnyObject ThumbnailCard::holder() {
    // The cast to ThumbnailCard comes before the one to void so that the address equals
    // holderKey(); with two base classes, a Layer's address need not be the card's, and
    // cancelWorks goes by that key.
    return std::static_pointer_cast<void>(
        std::static_pointer_cast<ThumbnailCard>(shared_from_this()));
}

void ThumbnailCard::cancelWorks() {
    imaging::WorkQueue::shared().cancelMatching(holderKey(), nullptr, std::nullopt);
}

const std::optional<imaging::PixelSize>& ThumbnailCard::thumbAspect() const {
    return _geometry.thumbAspect();
}

void ThumbnailCard::setThumbAspect(std::optional<imaging::PixelSize> aspect) {
    _geometry.setThumbAspect(aspect);
}

bool ThumbnailCard::layoutToWidth(double width, platform::Point origin) {
    if (!_geometry.layoutToWidth(width, origin)) return false;
    applyGeometry();
    return true;
}

bool ThumbnailCard::layoutToHeight(double height, platform::Point origin) {
    if (!_geometry.layoutToHeight(height, origin)) return false;
    applyGeometry();
    return true;
}

void ThumbnailCard::setCardFrame(const platform::Rect& frame) {
    _geometry.frame = frame;
    applyGeometry();
}

// Follows the geometry's frame; a size change places the parts again.
void ThumbnailCard::applyGeometry() {
    if (_geometry.hidden != Layer::isHidden()) setHidden(_geometry.hidden);
    if (Layer::frame() == _geometry.frame) return;
    // Read before setFrame replaces it. A 100 by 120 card moved from (0, 0) to (0, 200) keeps its
    // size, so its parts stay as they are.
    const platform::Size old = Layer::frame().size;
    Layer::setFrame(_geometry.frame);
    if (old != _geometry.frame.size) layoutParts();
}

std::optional<platform::Rect> ThumbnailCard::thumbRect() const {
    return thumbRectIn(_geometry.frame.size);
}

std::optional<platform::Rect> ThumbnailCard::thumbRectIn(platform::Size size) const {
    return _geometry.thumbRectIn(size);
}

platform::Rect ThumbnailCard::thumbFrameInDocument() const {
    const platform::Rect frame = _geometry.frame;
    // The layer's actual frame wins over the computed one. A thumb at (4, 6) in a card at (100,
    // 300) gives (104, 306).
    const std::optional<platform::Rect> r =
        _thumbLayer ? std::optional(_thumbLayer->frame()) : thumbRectIn(frame.size);
    if (!r) return {frame.x(), frame.y(), 0, 0};
    return {frame.x() + r->x(), frame.y() + r->y(), r->width(), r->height()};
}

// An image layer lays its picture out on its own frame changes and stops playing when taken
// out; both calls hide the plain layer's, so they go through its own type.
void ThumbnailCard::placeThumbLayer(const platform::Rect& rect) {
    if (auto image = std::dynamic_pointer_cast<solo::ImageLayer>(_thumbLayer))
        image->setFrame(rect);
    else
        _thumbLayer->setFrame(rect);
}

void ThumbnailCard::removeThumbLayer() {
    if (auto image = std::dynamic_pointer_cast<solo::ImageLayer>(_thumbLayer))
        image->removeFromSuperlayer();
    else
        _thumbLayer->removeFromSuperlayer();
}

void ThumbnailCard::setThumbLayer(std::shared_ptr<platform::Layer> layer) {
    if (_thumbLayer && _thumbLayer != layer) removeThumbLayer();
    _thumbLayer = std::move(layer);
    if (!_thumbLayer) return;
    addSublayer(_thumbLayer);
    layoutParts();
}

void ThumbnailCard::setSelected(bool selected) {
    if (_selected == selected) return;
    _selected = selected;
    updateStyle();
}

void ThumbnailCard::setSmaller(bool smaller) {
    if (_geometry.smaller == smaller) return;
    _geometry.smaller = smaller;
    // Changes colours and title alignment only; the title keeps its old frame until layoutParts
    // next runs.
    updateStyle();
}

void ThumbnailCard::setHidden(bool hidden) {
    _geometry.hidden = hidden;
    Layer::setHidden(hidden);
    if (hidden) {
        removeFromSuperlayer();
        return;
    }
    const std::shared_ptr<platform::Layer> stage = _stage.lock();
    // A card already on the stage is not added again. Without a live stage it is marked shown but
    // hangs nowhere.
    if (stage && superlayer() != stage) stage->addSublayer(shared_from_this());
}

void ThumbnailCard::layoutParts() {
    const platform::Rect bounds = Layer::bounds();
    const std::optional<platform::Rect> r = thumbRectIn(bounds.size);
    if (!r) {
        // With no thumb rect there is nothing to place. The qualified call bypasses a derived
        // card's override of setHidden.
        ThumbnailCard::setHidden(true);
        return;
    }
    platform::TransactionScope transaction;
    platform::Transaction::setDisableActions(true);
    if (_thumbLayer) placeThumbLayer(*r);
    const double h = CardGeometry::titleHeight;
    if (smaller()) {
        _titleLayer->setFrame({r->maxX() + listTitleGap, (bounds.height() - h) / 2,
                               std::floor(bounds.width() - r->maxX() - 2 * listTitleGap), h});
    } else {
        // The title sits 5 points under the picture, but never lower than the card's bottom edge
        // allows: with the picture ending at 100 it starts at 105, or at the card's height less
        // titleHeight if that is smaller.
        _titleLayer->setFrame(
            {0, std::min(bounds.height() - h, r->maxY() + titleGap), bounds.width(), h});
    }
}

}  // namespace gm::thumbnails
