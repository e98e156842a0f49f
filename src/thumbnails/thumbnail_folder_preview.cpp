// SPDX-License-Identifier: MIT
// The folder card's preview: the scanner listed when needed, the first picture opened and shown
// upright in a framed image layer, the next four decoded small one after the other and composed
// into the stack behind it. Every step that waits holds the card weakly.

#include <algorithm>
#include <cmath>

#include "foundation/colors.h"
#include "imaging/work_queue.h"
#include "solo/image_layer.h"
#include "thumbnails/folder_preview_canvas.h"
#include "thumbnails/thumbnail_folder.h"

namespace gm::thumbnails {

namespace {

// The pointer form of any_cast gives null instead of throwing when the result holds another type,
// so a load without a picture ends as a null reference, which createFrontPicture ignores.
imaging::ImageRefPtr openedPicture(const imaging::WorkResult& result) {
    const auto* ref = std::any_cast<imaging::ImageRefPtr>(&result);
    return ref ? *ref : nullptr;
}

platform::Image decodedImage(const imaging::WorkResult& result) {
    const auto* image = std::any_cast<platform::Image>(&result);
    return image ? *image : platform::Image();
}

// Returned by reference so that the setter can replace the function kept here; it starts out
// empty, which makes averageWorkTime ask the shared queue.
std::function<double()>& averageWorkTimeSource() {
    static std::function<double()> source;
    return source;
}

double averageWorkTime() {
    const auto& source = averageWorkTimeSource();
    return source ? source() : imaging::WorkQueue::shared().averageWorkTime();
}

}  // namespace

void ThumbnailFolder::setAverageWorkTimeSource(std::function<double()> source) {
    averageWorkTimeSource() = std::move(source);
}

// With both layers gone, previewLayer and imageLayer answer null, which lets loadPreview build
// them again. A stack decode that ends while there is no stack finds nothing to draw into and
// starts no further one.
void ThumbnailFolder::removePreview() {
    if (const auto stack = previewLayer()) stack->removeFromSuperlayer();
    if (const auto front = imageLayer()) front->removeFromSuperlayer();
    layoutParts();
}

// The order of the checks matters: the list style removes the preview even when the queue is slow,
// and a front picture already there ends the call before the scanner is asked. A mean work time of
// 1.2 seconds stops the start, one of exactly 1.0 does not.
void ThumbnailFolder::loadPreview() {
    if (!shapeLayer()) return;
    if (smaller()) return removePreview();
    if (imageLayer()) return;
    if (averageWorkTime() > kSlowQueueSeconds) return;
    const auto s = scanner();
    if (!s) return;
    auto weak = weakSelf();
    s->loadAsync(false, [weak](const sources::ScannerPtr& listed) {
        const auto card = weak.lock();
        // The card may have gone, or lost its scanner, while the listing ran; the answer counts
        // only for the scanner it still holds.
        if (card && card->scanner() == listed) card->loadPreviewImages();
    });
}

// The stack and the front picture are checked separately, so a call that finds one of them adds
// just the other. An unlisted scanner is listed first and the method then runs again from the top.
void ThumbnailFolder::loadPreviewImages() {
    const auto s = scanner();
    if (!s || !thumbLayer() || (previewLayer() && imageLayer())) return;
    auto weak = weakSelf();
    if (!s->isLoaded()) {
        s->loadAsync(false, [weak](const sources::ScannerPtr&) {
            if (const auto card = weak.lock()) card->loadPreviewImages();
        });
        return;
    }
    const auto images = s->images();
    if (!images || images->empty()) return;
    // Picture 0 is the front one, so a stack needs at least two. Its layer goes in at index 0,
    // beneath the front picture and where previewLayer looks, and before the first decode is
    // requested, because the callback draws into that layer.
    if (!previewLayer() && images->size() >= 2) {
        thumbLayer()->insertSublayer(std::make_shared<platform::Layer>(), 0);
        addPreviewImage(images, 1);
    }
    if (!imageLayer()) {
        images->front()->loadAsync(
            holder(),
            [weak](imaging::WorkResult result) {
                if (const auto card = weak.lock()) card->createFrontPicture(openedPicture(result));
            },
            nullptr);
    }
    layoutParts();
}

// The conditions are checked again because the opening took time: another call may have added the
// front picture meanwhile.
void ThumbnailFolder::createFrontPicture(const imaging::ImageRefPtr& picture) {
    if (imageLayer() || !picture || !thumbLayer()) return;
    auto front = solo::ImageLayer::make();
    thumbLayer()->addSublayer(front);
    // Set before layoutParts, which leaves the front layer without a frame while the aspect is 0.
    // A picture of 3000 by 2000 gives 1.5.
    _imageLayerAspect = picture->pixelSize().ratio();
    layoutParts();
    styleFrontPicture(*front);
    // Each side is raised to at least 300 separately: a card of 400 by 250 asks for 400 by 300.
    const platform::Size display{std::max(bounds().width(), 300.0),
                                 std::max(bounds().height(), 300.0)};
    front->setImageForSize(picture, kFrontPriority, nullptr, display);
}

// A light grey frame, at least a point wide, with a shadow, around a picture whose corners are
// rounded.
void ThumbnailFolder::styleFrontPicture(solo::ImageLayer& front) const {
    front.setContentsScale(contentsScale());
    front.setShadowColor(platform::Color{0, 0, 0, 1});
    front.setShadowOffset({0, 0});
    front.setShadowOpacity(1);
    front.setCornerRadius(2);
    // The outer layer must not clip, or its shadow would be cut off; the rounded corners of the
    // picture are clipped on the inner front layer instead.
    front.setMasksToBounds(false);
    front.setBackgroundColor(foundation::lightGrayColor());
    front.setBorderColor(foundation::lightGrayColor());
    // One hundredth of the card's width, rounded down: 250 gives 2, while 80 would give 0 and is
    // raised to 1.
    front.setBorderWidth(std::max(1.0, std::floor(bounds().width() * 0.01)));
    front.setAutoPixelToFit(true);
    front.setAutoFitLevel(100);
    front.setAutoPlay(true);
    front.setTransparencyGrid(transparencyGrid());
    front.frontLayer()->setCornerRadius(6);
    front.frontLayer()->setMasksToBounds(true);
    front.setContentsFillMode(platform::ContentsGravity::resizeAspectFill);
}

// Requests one decode, and its callback requests the next, so pictures are stacked in list order.
// With eight pictures the indexes run from 1 to 4, with three they are 1 and 2. The callback owns
// the list, which therefore outlives the wait.
void ThumbnailFolder::addPreviewImage(const std::shared_ptr<const sources::ImageList>& images,
                                      std::size_t index) {
    const auto& thumb = thumbLayer();
    if (!thumb || !images || index >= images->size()) return;
    auto weak = weakSelf();
    auto callback = [weak, images, index](imaging::WorkResult result) {
        const auto card = weak.lock();
        const auto stack = card ? card->previewLayer() : nullptr;
        if (!stack) return;
        const double angle =
            FolderPreviewCanvas::tilt(index, FolderPreviewCanvas::randomHundredths());
        // Each picture is drawn over what the stack already shows. A result without an image is
        // passed on as an empty one, and the chain still moves to the next index.
        stack->setContents(composePreview(stack->contents(), decodedImage(result), angle));
        if (index + 1 < std::min(kPreviewCount, images->size())) {
            card->addPreviewImage(images, index + 1);
        }
    };
    (*images)[index]->loadCGImage(thumb, kStackPriority, kStackPixels, std::move(callback),
                                  nullptr);
}

platform::Image ThumbnailFolder::composePreview(const platform::Image& previous,
                                                const platform::Image& image, double angle) {
    return FolderPreviewCanvas::compose(previous, image, angle);
}

}  // namespace gm::thumbnails
