// SPDX-License-Identifier: MIT
// The solo view's loading road: show, display and reload of a picture, change notifications,
// and the neighbour preload.

#include "foundation/delayer.h"
#include "imaging/work_queue.h"
#include "solo/image_layer.h"
#include "solo/preload_plan.h"
#include "solo/solo_placement.h"
#include "solo/solo_view.h"

namespace gm::solo {
namespace {

// Delayer tag of the reload that coalesces change notifications, and its wait.
constexpr std::int64_t kReloadTag = 111;
constexpr double kReloadDelay = 0.1;
// Work priority of the shown picture's decode, and the spinner's delay.
constexpr std::uint64_t kDisplayPriority = 4;
constexpr double kSpinnerDelay = 0.2;

// Frees or decodes pictures of the view's list for a preload walk.
class ListTarget final : public PreloadTarget {
  public:
    ListTarget(const sources::ImageList& list, imaging::AnyObject holder, platform::Size size)
        : _list(list), _holder(std::move(holder)), _size(size) {}

    void load(std::int64_t index, std::uint64_t cachePriority) override {
        at(index)->loadCGImageForSize(_holder, cachePriority, kPreloadWorkFlag, true, kDecodeLevel,
                                      _size, nullptr);
    }
    bool release(std::int64_t index) override { return at(index)->release(_holder); }
    void unload(std::int64_t index) override { at(index)->unload(_holder); }

  private:
    const imaging::ImageRefPtr& at(std::int64_t index) const {
        return _list[static_cast<std::size_t>(index)];
    }
    const sources::ImageList& _list;
    imaging::AnyObject _holder;
    platform::Size _size;
};

}  // namespace

SoloView::~SoloView() {
    // Timers hold this view weakly and end by themselves; works are matched by its address.
    imaging::WorkQueue::shared().cancelMatching(static_cast<const void*>(this), nullptr,
                                                kPreloadWorkFlag);
    if (_imageRef) _imageRef->removeListener(this);
}

void SoloView::show(const imaging::ImageRefPtr& picture,
                    const std::shared_ptr<sources::Scanner>& scanner, Completion completion) {
    if (scanner != _scanner) {
        cancelPreload();
        _scanner = scanner;
    }
    if (picture != _imageRef) {
        if (_imageRef) _imageRef->removeListener(this);
        _imageRef = picture;
        if (_imageRef) _imageRef->addListener(asListener());
    }
    display(picture, std::move(completion), false);
}

std::optional<platform::Size> SoloView::screenSize() const {
    auto h = host();
    if (!h) return std::nullopt;
    return h->screenSize();
}

std::int64_t SoloView::decodeSize() {
    const auto screen = screenSize();
    const imaging::PixelSize pixels = _imageRef->pixelSize();
    if (!screen || (screen->width == 0 && screen->height == 0)) return pixels.maxSide();
    const double scale = _imageLayer->contentsScale();
    return pixels.maxPixel(true, kDecodeLevel, {screen->width * scale, screen->height * scale});
}

std::int64_t SoloView::indexIn(const imaging::ImageRefPtr& picture) const {
    if (!picture || !_scanner) return -1;
    auto index = _scanner->indexOfImage(picture);
    return index ? static_cast<std::int64_t>(*index) : -1;
}

void SoloView::display(const imaging::ImageRefPtr& picture, Completion completion, bool force) {
    if (!picture) {
        if (completion) completion(false);
        return;
    }
    std::weak_ptr<SoloView> weak = self();
    if (!picture->isLoaded()) {
        auto opened = [weak, picture, completion, force](imaging::WorkResult r) {
            auto view = weak.lock();
            if (!view) return;
            auto* ref = std::any_cast<imaging::ImageRefPtr>(&r);
            if (!ref || !*ref) {
                // A file that does not even open shows the broken face, as a failed decode does.
                if (view->_imageRef != picture) {
                    if (completion) completion(false);
                    return;
                }
                view->_imageLayer->showBroken(picture);
                view->displayed(picture, false, -1, force, completion);
                return;
            }
            view->display(picture, completion, force);
        };
        picture->loadAsync(holder(), opened, [completion] {
            if (completion) completion(false);
        });
        return;
    }
    const std::int64_t maxPixel = decodeSize();
    if (!force && _imageLayer->imageRef() == picture) {
        _imageLayer->resize(maxPixel);
        if (completion) completion(true);
        return;
    }
    const std::int64_t previous = indexIn(_imageLayer->imageRef());
    cancelPreload();
    if (auto h = host()) h->showLoading(kSpinnerDelay);
    _imageLayer->setImage(picture, maxPixel, force, kDisplayPriority,
                          [weak, picture, previous, completion, force](bool ok) {
                              if (auto view = weak.lock()) {
                                  view->displayed(picture, ok, previous, force, completion);
                              }
                          });
}

void SoloView::displayed(const imaging::ImageRefPtr& picture, bool ok, std::int64_t previousIndex,
                         bool reloaded, const Completion& completion) {
    if (auto h = host()) h->hideLoading();
    // The same picture keeps its panel, but a reloaded file may have other facts altogether.
    if (reloaded && _picInspector && _picInspector->imageRef() == picture) _picInspector->update();
    if (!ok || _imageLayer->imageRef() != picture) {
        // A picture that gave no image shows its broken face in place of the picture.
        if (_imageLayer->imageRef() == picture && isBad()) layout();
        if (completion) completion(false);
        notifyPictureChanged();
        return;
    }
    // The initial zoom is set directly: it is no zoom request, so the delegate is not told.
    const InitialZoom zoom = initialZoom(picture->pixelSize());
    _zoomRatio = zoom.ratio;
    _zoomAnchor = zoom.anchor;
    layout();
    if (completion) completion(true);
    notifyPictureChanged();
    planPreload(previousIndex);
}

void SoloView::reload(Completion completion) {
    if (!_imageRef) {
        if (completion) completion(false);
        return;
    }
    display(_imageRef, std::move(completion), true);
}

void SoloView::imageRefChanged(const imaging::ImageRefPtr&, imaging::ImageRefChangeType type,
                               const std::any&) {
    if (type != imaging::ImageRefChangeType::reloaded) return;
    std::weak_ptr<SoloView> weak = self();
    foundation::Delayer::timeout(
        holder(), kReloadTag,
        [weak] {
            if (auto view = weak.lock()) view->reload();
        },
        kReloadDelay, false);
}

void SoloView::notifyPictureChanged() {
    if (_picInspector) showInspector();
    if (auto delegate = _soloDelegate.lock()) delegate->soloViewDidChangePicture(*this);
}

void SoloView::planPreload(std::int64_t previousIndex) {
    if (!_scanner || !_imageRef) return;
    const std::int64_t index = indexIn(_imageRef);
    if (index < 0) return;
    const auto plan =
        solo::planPreload(previousIndex, index, imaging::WorkQueue::shared().averageWorkTime());
    schedulePreload(plan.start, plan.step, kPreloadKeep);
}

void SoloView::schedulePreload(std::int64_t start, std::int64_t step, std::int64_t keep) {
    std::weak_ptr<SoloView> weak = self();
    foundation::Delayer::timeout(
        holder(), kPreloadDelayTag,
        [weak, start, step, keep] {
            if (auto view = weak.lock()) view->preload(start, step, keep);
        },
        kPreloadDelay, false);
}

void SoloView::cancelPreload() {
    foundation::Delayer::cancel(holder(), kPreloadDelayTag);
    imaging::WorkQueue::shared().cancelMatching(static_cast<const void*>(this), nullptr,
                                                kPreloadWorkFlag);
}

void SoloView::preload(std::int64_t start, std::int64_t step, std::int64_t keep) {
    // The stored list as it is: a scanner that was never listed has nothing to preload.
    if (!_scanner || !_scanner->isLoaded()) return;
    const auto screen = screenSize();
    if (!screen) return;
    const double scale = _imageLayer->contentsScale();
    const auto list = _scanner->images();
    ListTarget target(*list, holder(), {screen->width * scale, screen->height * scale});
    walkPreload(static_cast<std::int64_t>(list->size()), start, step, keep, target);
}

}  // namespace gm::solo
