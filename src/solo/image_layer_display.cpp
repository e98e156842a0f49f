// SPDX-License-Identifier: MIT
// The picture layer's drawing: the image or the broken face, the transparency grid, and the
// layout that follows the frame.

#include <algorithm>
#include <cmath>
#include <vector>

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

// A picture filling the bounds shows only the part of it that the bounds hold, and the grid
// under it is cut the same: the part of the shared grid that lies under the shown part of the
// picture, at the picture's scale, stretched to the bounds. Drawn whole and filling the bounds
// too, a grid of another shape reached past the picture wherever the layer does not clip, as
// a folder card's framed picture does not, for its shadow. With the other gravities the grid
// has the picture's size and is placed as the picture is.
void ImageLayer::showGrid() {
    const double width = _cgImage.width(), height = _cgImage.height();
    double cutWidth = width, cutHeight = height;
    const platform::Size box = bounds().size;
    const bool fills = _contentsFillMode == platform::ContentsGravity::resizeAspectFill;
    if (fills && box.width > 0 && box.height > 0) {
        const double scale = std::max(box.width / width, box.height / height);
        cutWidth = std::clamp(std::round(box.width / scale), 1.0, width);
        cutHeight = std::clamp(std::round(box.height / scale), 1.0, height);
    }
    const platform::Image& shown = contents();
    if (!shown.isNull() && shown.width() == cutWidth && shown.height() == cutHeight) return;
    Unanimated unanimated;
    setContentsGravity(fills ? platform::ContentsGravity::resize : _contentsFillMode);
    setContents(gridCut(cutWidth, cutHeight));
}

// Cards of pictures of one shape share one cut; a few shapes are kept.
platform::Image ImageLayer::gridCut(double width, double height) {
    constexpr std::size_t kKeptCuts = 8;
    static std::vector<platform::Image> cuts;
    const platform::Image grid = gridImage(width, height);
    if (grid.isNull() || (grid.width() == width && grid.height() == height)) return grid;
    for (const platform::Image& cut : cuts)
        if (cut.width() == width && cut.height() == height) return cut;
    auto context = foundation::CGContextMaker::make(
        platform::Opacity::withAlpha, platform::Orientation::flipped, {width, height}, 1);
    if (!context) return grid;
    context->drawImage(grid, platform::Rect(0, 0, grid.width(), grid.height()),
                       platform::ImageOrientation::upright);
    platform::Image cut = context->makeImage();
    if (cut.isNull()) return grid;
    if (cuts.size() == kKeptCuts) cuts.erase(cuts.begin());
    cuts.push_back(cut);
    return cut;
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
    // Only a shown grid has contents; its cut follows the bounds' shape.
    if (!contents().isNull() && !_cgImage.isNull()) showGrid();
    if (_autoPixelToFit) autoFit();
}

}  // namespace gm::solo
