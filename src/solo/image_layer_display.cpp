// SPDX-License-Identifier: MIT
// The picture layer's drawing: the image or the broken face, the transparency grid, and the
// layout that follows the frame.

#include <cmath>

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
    if (_isBad) {
        setContents({});
        _frontLayer->setContents(brokenFace());
        return;
    }
    _frontLayer->setContents(image);
    const bool grid = _transparencyGrid && canBeTransparent();
    setContents(grid ? gridImage(image.width(), image.height()) : platform::Image());
}

void ImageLayer::setTransparencyGrid(bool on) {
    _transparencyGrid = on;
    Unanimated unanimated;
    if (!on) {
        setContents({});
        return;
    }
    if (contents().isNull() && !_cgImage.isNull() && canBeTransparent()) {
        setContents(gridImage(_cgImage.width(), _cgImage.height()));
    }
}

platform::Image ImageLayer::gridImage(double width, double height) {
    static platform::Image cache;
    if (!cache.isNull() && width <= cache.width() && height <= cache.height()) return cache;
    auto context = foundation::CGContextMaker::make(
        platform::Opacity::withAlpha, platform::Orientation::flipped, {width, height}, 1);
    if (!context) return cache;
    context->setFillColor({1, 1, 1, 1});
    context->fill(platform::Rect(0, 0, width, height));
    context->setFillColor({0, 0, 0, 0.2});
    for (double r = 0; r < height / kGridSquare + 1; ++r) {
        const double offset = std::fmod(r, 2) == 1 ? kGridSquare : 0;
        for (double c = 0; c < width / kGridSquare + 1; c += 2) {
            context->addRect({offset + kGridSquare * c, kGridSquare * r, kGridSquare, kGridSquare});
        }
    }
    context->fillPath();
    platform::Image made = context->makeImage();
    if (!made.isNull()) cache = made;
    return cache;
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

void ImageLayer::layoutSublayers() {
    {
        Unanimated unanimated;
        _frontLayer->setFrame(bounds());
    }
    if (_autoPixelToFit) autoFit();
}

}  // namespace gm::solo
