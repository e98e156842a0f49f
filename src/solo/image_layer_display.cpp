// SPDX-License-Identifier: MIT
// The picture layer's drawing: the image or the broken face, the transparency grid, and the
// layout that follows the frame.

#include <algorithm>

#include "foundation/cg_context_maker.h"
#include "icons/icons.h"
#include "platform/layers/transaction.h"
#include "solo/image_layer.h"

namespace gm::solo {
namespace {

// The broken-picture face's size in points, and the checkerboard's square.
constexpr double kBrokenFaceSide = 200;
constexpr double kGridSquare = 20;

platform::Image brokenFace() {
    auto image = icons::Icons::noPicture()->image(platform::Size{kBrokenFaceSide, kBrokenFaceSide});
    return image ? image->image : platform::Image();
}

// Changes inside never animate, whatever transaction the caller is in.
struct Unanimated {
    platform::TransactionScope scope;
    Unanimated() { platform::Transaction::setDisableActions(true); }
};

}  // namespace

bool ImageLayer::canBeTransparent() const {
    return _imageRef && imaging::imageRefTypeSupportsTransparency(_imageRef->ext());
}

void ImageLayer::setCGImage(const platform::Image& image) {
    if (image == _cgImage && (!image.isNull() || _isBad)) return;
    _cgImage = image;
    _isBad = image.isNull();
    Unanimated unanimated;
    _frontLayer->setContentsGravity(_contentsFillMode);
    _frontLayer->setFrame(frontFrame());
    if (_isBad) {
        setContents({});
        _frontLayer->setContents(brokenFace());
        return;
    }
    _frontLayer->setContents(image);
    if (_transparencyGrid && canBeTransparent())
        showGrid();
    else
        setContents({});
}

void ImageLayer::setTransparencyGrid(bool on) {
    _transparencyGrid = on;
    Unanimated unanimated;
    if (!on) {
        setContents({});
        return;
    }
    if (contents().isNull() && !_cgImage.isNull() && canBeTransparent()) showGrid();
}

// The grid lies under the picture as the picture lies in the bounds, one square for every 20
// picture pixels, and is cut to the bounds where the picture reaches past them, also where the
// layer does not clip (a folder card's framed picture does not, for its shadow). It is drawn as
// the shared tile repeated, so it costs no more than the pixels painted, whatever the picture's
// size.
void ImageLayer::showGrid() {
    Unanimated unanimated;
    setContentsGravity(_contentsFillMode);
    setContentsPatternArea(platform::Size{static_cast<double>(_cgImage.width()),
                                          static_cast<double>(_cgImage.height())});
    setContents(gridImage());
}

// Two squares of each colour: white, and black at a fifth on white, the first at the top left.
platform::Image ImageLayer::gridImage() {
    static const platform::Image tile = [] {
        constexpr double side = 2 * kGridSquare;
        auto context = foundation::CGContextMaker::make(
            platform::Opacity::withAlpha, platform::Orientation::flipped, {side, side}, 1);
        if (!context) return platform::Image();
        context->setFillColor({1, 1, 1, 1});
        context->fill(platform::Rect(0, 0, side, side));
        context->setFillColor({0, 0, 0, 0.2});
        context->addRect({0, 0, kGridSquare, kGridSquare});
        context->addRect({kGridSquare, kGridSquare, kGridSquare, kGridSquare});
        context->fillPath();
        return context->makeImage();
    }();
    return tile;
}

void ImageLayer::setFrame(const platform::Rect& frame) {
    platform::Layer::setFrame(frame);
    layoutSublayers();
    // Observers may remove themselves while they are told.
    const auto observers = _frameObservers;
    for (const auto& [owner, observer] : observers) observer();
}

void ImageLayer::observeFrame(const void* owner, FrameObserver observer) {
    std::erase_if(_frameObservers, [owner](const auto& entry) { return entry.first == owner; });
    if (observer) _frameObservers.emplace_back(owner, std::move(observer));
}

// The picture fills the bounds. The broken face keeps its own size, and shrinks only into
// bounds smaller than that, whole and centred, whatever the shape of the bounds: a card keeps
// the shape its picture claimed, which may be a wide strip.
platform::Rect ImageLayer::frontFrame() const {
    const platform::Rect b = bounds();
    if (!_isBad) return b;
    const double side = std::max(0.0, std::min({kBrokenFaceSide, b.width(), b.height()}));
    return {b.minX() + (b.width() - side) / 2, b.minY() + (b.height() - side) / 2, side, side};
}

void ImageLayer::layoutSublayers() {
    {
        Unanimated unanimated;
        _frontLayer->setFrame(frontFrame());
    }
    if (_autoPixelToFit) autoFit();
}

}  // namespace gm::solo
