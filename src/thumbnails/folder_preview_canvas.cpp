// SPDX-License-Identifier: MIT
// Composing the stack of a folder card, one picture at a time.

#include "thumbnails/folder_preview_canvas.h"

#include <cmath>
#include <map>
#include <mutex>
#include <random>
#include <utility>

#include "foundation/cg_context_maker.h"
#include "foundation/colors.h"
#include "foundation/geometry_helpers.h"
#include "platform/graphics/blurred_shape.h"

namespace gm::thumbnails {

namespace {

using platform::Image;
using platform::Rect;
using platform::Size;

// Shadows are kept by the mat's size in whole pixels; a grid of pictures repeats a few sizes.
using ShadowKey = std::pair<int, int>;
constexpr std::size_t kMaxKeptShadows = 64;

// The mutex guards map and count alike; the count only grows, also when the shadows are cleared.
struct ShadowStore {
    std::mutex mutex;
    std::map<ShadowKey, platform::BlurredShape> shadows;
    std::uint64_t made = 0;
};

ShadowStore& shadowStore() {
    static ShadowStore store;
    return store;
}

platform::BlurredShape matShadow(Size matSize) {
    const ShadowKey key{static_cast<int>(std::lround(matSize.width)),
                        static_cast<int>(std::lround(matSize.height))};
    ShadowStore& store = shadowStore();
    // Held through the blur, so two threads asking for the same new size blur it once.
    std::lock_guard lock(store.mutex);
    if (auto found = store.shadows.find(key); found != store.shadows.end()) return found->second;
    // A full store is emptied, not trimmed: a 65th size drops the other 64, which are blurred
    // again when next needed.
    if (store.shadows.size() >= kMaxKeptShadows) store.shadows.clear();
    auto shadow = platform::blurredRoundedRect(
        {double(key.first), double(key.second)}, FolderPreviewCanvas::kMatCorner,
        FolderPreviewCanvas::kShadowBlur, 1, platform::Color{0, 0, 0, 1});
    ++store.made;
    return store.shadows.emplace(key, std::move(shadow)).first->second;
}

void drawMat(platform::DrawingContext& context, const Rect& mat) {
    const platform::BlurredShape shadow = matShadow(mat.size);
    const double pad = shadow.pad;
    // The image reaches pad beyond the shape on each side, hence the negative inset. Drawing into
    // the exact rect also takes up the rounding of the key.
    context.drawImage(shadow.image, mat.insetBy(-pad, -pad));
    platform::Path path;
    path.addRoundedRect(mat, FolderPreviewCanvas::kMatCorner, FolderPreviewCanvas::kMatCorner);
    context.setFillColor(foundation::lightGrayColor());
    context.fill(path);
}

// The picture on its mat, turned about the canvas centre.
void drawTurned(platform::DrawingContext& context, const Image& image, double angle) {
    const Size canvas = FolderPreviewCanvas::kCanvasSize;
    const Rect rect =
        FolderPreviewCanvas::pictureRect({double(image.width()), double(image.height())});
    context.saveGState();
    // The canvas centre moves to the origin, the turn happens there, and it moves back. The
    // picture's own centre lies 43 lower, so a turn also shifts the picture sideways.
    context.translate(canvas.width / 2, canvas.height / 2);
    context.rotate(angle);
    context.translate(-canvas.width / 2, -canvas.height / 2);
    const double m = FolderPreviewCanvas::kMatMargin;
    drawMat(context, rect.insetBy(-m, -m));
    context.drawImage(image, rect);
    context.restoreGState();
}

}  // namespace

Rect FolderPreviewCanvas::pictureRect(Size pixelSize) {
    const Size box = foundation::scaled(kCanvasSize, 0.6);
    // The factor makes small pictures outgrow the box too, so 40 by 30 and 400 by 300 both end as
    // 558 by 418.5.
    const Size size = foundation::fitted(foundation::scaled(pixelSize, 100), box);
    Rect rect = foundation::centeredRect(size, kCanvasSize);
    rect.origin.y -= kCanvasSize.height * 0.05;
    return rect;
}

// The step of 0.1 per position exceeds the largest random part, 0.09, so tilts keep the list
// order: position 2 gives 0.20 to 0.29, position 3 starts at 0.30.
double FolderPreviewCanvas::tilt(std::size_t index, int hundredths) {
    return double(index) * 0.1 + double(hundredths) / 100;
}

int FolderPreviewCanvas::randomHundredths() {
    static thread_local std::minstd_rand engine{std::random_device{}()};
    return std::uniform_int_distribution<int>(0, 9)(engine);
}

// The stack grows downwards: each call puts the next picture beneath what is already composed, so
// the topmost must be passed first, with a null previous.
Image FolderPreviewCanvas::compose(const Image& previous, const Image& image, double angle) {
    auto context = foundation::CGContextMaker::make(platform::Opacity::withAlpha,
                                                    platform::Orientation::yUp, kCanvasSize, 1);
    if (!context) return previous;
    if (!image.isNull()) drawTurned(*context, image, angle);
    if (!previous.isNull()) {
        const Size size =
            foundation::fitted({double(previous.width()), double(previous.height())}, kCanvasSize);
        context->drawImage(previous, foundation::centeredRect(size, kCanvasSize));
    }
    return context->makeImage();
}

std::size_t FolderPreviewCanvas::keptShadowCount() {
    std::lock_guard lock(shadowStore().mutex);
    return shadowStore().shadows.size();
}

std::uint64_t FolderPreviewCanvas::shadowsMade() {
    std::lock_guard lock(shadowStore().mutex);
    return shadowStore().made;
}

void FolderPreviewCanvas::forgetShadows() {
    std::lock_guard lock(shadowStore().mutex);
    shadowStore().shadows.clear();
}

}  // namespace gm::thumbnails
