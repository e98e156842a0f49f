// SPDX-License-Identifier: MIT
// The picture layer's loading: new pictures, sharper decodes, the parked completion, the
// coalesced resize and cancellation.

#include "solo/image_layer.h"

#include <algorithm>

#include "foundation/utilities.h"
#include "icons/icons.h"
#include "imaging/image_source.h"
#include "imaging/work_queue.h"
#include "platform/layers/transaction.h"
#include "solo/image_gif_player.h"

namespace gm::solo {
namespace {

// The coalescing wait of sharper decodes, and their work priority.
constexpr double kResizeDelay = 0.1;
constexpr std::uint64_t kSharperPriority = 5;

platform::Image imageOf(const imaging::WorkResult& result) {
    return foundation::asCGImage(result).value_or(platform::Image());
}

void answer(const ImageLayer::Completion& completion, bool value) {
    if (completion) completion(value);
}

}  // namespace

ImageLayer::ImageLayer(Passkey) : _frontLayer(std::make_shared<platform::Layer>()) {}

std::shared_ptr<ImageLayer> ImageLayer::make() {
    auto layer = std::make_shared<ImageLayer>(Passkey{});
    const double scale = icons::Icons::screenScale();
    layer->setContentsScale(scale > 0 ? scale : 1);
    layer->setContentsGravity(platform::ContentsGravity::resizeAspectFill);
    layer->setMasksToBounds(true);
    layer->addSublayer(layer->_frontLayer);
    layer->_frontLayer->setContentsScale(layer->contentsScale());
    return layer;
}

ImageLayer::~ImageLayer() {
    _loadingFlag = 0;
    answerParked(false);
    // The works hold this layer's address as their holder, whatever picture they are for: the
    // open of a picture not yet opened, asked for before the layer took the picture, goes too.
    imaging::WorkQueue::shared().cancelMatching(static_cast<const void*>(this), nullptr,
                                                std::nullopt);
    if (_resizeDelay) platform::TimerService::current().cancel(*_resizeDelay);
    if (_gifPlayer) _gifPlayer->stop();
}

std::shared_ptr<ImageLayer> ImageLayer::self() {
    return std::static_pointer_cast<ImageLayer>(shared_from_this());
}

imaging::AnyObject ImageLayer::holder() {
    return std::static_pointer_cast<void>(self());
}

std::int64_t ImageLayer::loadedPixelSize() const {
    if (_cgImage.isNull()) return 0;
    return std::max(_cgImage.width(), _cgImage.height());
}

void ImageLayer::setAutoFitLevel(std::int64_t level) {
    _autoFitLevel = level;
    _autoPixelToFit = level > 0;
}

std::int64_t ImageLayer::autoFitPixels(const imaging::ImageRefPtr& ref) {
    const platform::Size box{bounds().width() * contentsScale(),
                             bounds().height() * contentsScale()};
    return ref->pixelSize().maxPixel(false, _autoFitLevel, box);
}

void ImageLayer::setImage(const imaging::ImageRefPtr& ref, std::optional<std::int64_t> pixelSize,
                          bool force, std::uint64_t priority, Completion completion) {
    if (!ref) return answer(completion, false);
    // The picture is opened first to learn its size. One whose size is known already is opened
    // by its decode instead: an archive picture opened apart would hold its whole entry until
    // its decode came, and a grid of them queues all its openings before its first decode.
    if (!ref->hasPixelSize()) {
        std::weak_ptr<ImageLayer> weak = self();
        auto retry = [weak, ref, pixelSize, force, priority, completion](imaging::WorkResult r) {
            auto layer = weak.lock();
            const bool opened = r.has_value() && std::any_cast<imaging::ImageRefPtr>(&r) &&
                                *std::any_cast<imaging::ImageRefPtr>(&r);
            if (!opened) {
                // A picture that does not even open shows the broken face, as a failed decode
                // does, unless the layer has taken another picture meanwhile.
                if (layer && (!layer->_imageRef || layer->_imageRef == ref)) layer->showBroken(ref);
                return answer(completion, false);
            }
            if (layer) layer->setImage(ref, pixelSize, force, priority, completion);
        };
        ref->loadAsync(holder(), retry, [completion] { answer(completion, false); });
        return;
    }
    answerParked(false);
    std::int64_t pixels = 0;
    if (pixelSize) {
        pixels = std::max<std::int64_t>(0, *pixelSize);
    } else if (_autoPixelToFit) {
        pixels = autoFitPixels(ref);
    }
    if (!force && ref == _imageRef) {
        if (loadedPixelSize() < pixels) resize(pixels);
        return answer(completion, true);
    }
    cancel();
    if (_gifPlayer) _gifPlayer->stop();
    _gifPlayer = nullptr;
    assignImageRef(ref);
    _loadingFlag = 0;
    const platform::Image cached = ref->cachedThumbnail(0, 0);
    if (!cached.isNull()) {
        setCGImage(cached);
        if (_autoPlay) startGif();
        if (std::max(cached.width(), cached.height()) < pixels) resize(pixels);
        return answer(completion, true);
    }
    loadNewPicture(ref, pixels, priority, std::move(completion));
}

void ImageLayer::loadNewPicture(const imaging::ImageRefPtr& ref, std::int64_t pixels,
                                std::uint64_t priority, Completion completion) {
    _loadingFlag = pixels;
    priority = std::min(priority, _raisedPriority);
    _loadPriority = priority;
    std::weak_ptr<ImageLayer> weak = self();
    auto result = [weak, ref, completion](imaging::WorkResult r) {
        auto layer = weak.lock();
        if (!layer) return answer(completion, false);
        layer->_setImageThen = nullptr;
        layer->_loadingFlag = 0;
        if (layer->_imageRef != ref) return answer(completion, false);
        layer->setCGImage(imageOf(r));
        if (layer->_autoPlay) layer->startGif();
        answer(completion, !layer->_isBad);
    };
    auto aborted = [weak, completion] {
        if (!completion) return;
        auto layer = weak.lock();
        // A sharper decode replaced this one: it answers the completion when it lands.
        if (layer && layer->_loadingFlag < 0) {
            layer->_setImageThen = completion;
            return;
        }
        completion(false);
    };
    ref->loadCGImage(holder(), priority, pixels, result, aborted);
}

void ImageLayer::setImageForSize(const imaging::ImageRefPtr& ref, std::uint64_t priority,
                                 Completion completion, platform::Size displaySize) {
    if (!ref) return answer(completion, false);
    if (!ref->isLoaded()) {
        std::weak_ptr<ImageLayer> weak = self();
        auto retry = [weak, ref, priority, completion, displaySize](imaging::WorkResult r) {
            auto layer = weak.lock();
            if (!r.has_value()) return answer(completion, false);
            if (layer) layer->setImageForSize(ref, priority, completion, displaySize);
        };
        ref->loadAsync(holder(), retry, [completion] { answer(completion, false); });
        return;
    }
    const platform::Size box{displaySize.width * contentsScale(),
                             displaySize.height * contentsScale()};
    setImage(ref, ref->pixelSize().maxPixel(false, _autoFitLevel, box), false, priority,
             std::move(completion));
}

void ImageLayer::assignImageRef(const imaging::ImageRefPtr& ref) {
    if (ref == _imageRef) return;
    imaging::ImageRefPtr previous = std::move(_imageRef);
    _imageRef = ref;
    // Let go of the previous picture when at most one other owner (its list) still holds it.
    if (previous && previous.use_count() <= 2) previous->release(holder());
}

void ImageLayer::answerParked(bool value) {
    Completion parked = std::move(_setImageThen);
    _setImageThen = nullptr;
    answer(parked, value);
}

void ImageLayer::resize(std::int64_t pixels, Completion completion) {
    if (!_imageRef || _isBad) return answer(completion, false);
    if (pixels <= 0 || loadedPixelSize() >= pixels || std::llabs(_loadingFlag) >= pixels) {
        return answer(completion, false);
    }
    if (_cgImage.isNull()) return loadLarger(pixels, std::move(completion));
    auto& timers = platform::TimerService::current();
    if (_resizeDelay) timers.cancel(*_resizeDelay);
    // The timer keeps the layer alive until it fires or is replaced.
    _resizeDelay = timers.schedule(kResizeDelay, false, [layer = self(), pixels, completion] {
        layer->_resizeDelay.reset();
        layer->resizeNow(pixels, completion);
    });
}

void ImageLayer::resizeNow(std::int64_t pixels, Completion completion) {
    loadLarger(pixels, std::move(completion));
}

void ImageLayer::loadLarger(std::int64_t pixels, Completion completion) {
    const imaging::ImageRefPtr ref = _imageRef;
    if (!ref) return answer(completion, false);
    const std::int64_t loaded = loadedPixelSize();
    if (_isBad || loaded >= pixels || loaded >= ref->pixelSize().maxSide()) {
        return answer(completion, false);
    }
    if (_gifPlayer) return _gifPlayer->resizeFrames(pixels, std::move(completion));
    _loadingFlag = -pixels;
    cancel();
    std::weak_ptr<ImageLayer> weak = self();
    auto result = [weak, ref, completion](imaging::WorkResult r) {
        auto layer = weak.lock();
        if (!layer) return answer(completion, false);
        layer->_loadingFlag = 0;
        const bool same = layer->_imageRef == ref;
        if (same) layer->setCGImage(imageOf(r));
        layer->answerParked(same);
        answer(completion, same);
    };
    auto aborted = [weak, completion] {
        auto layer = weak.lock();
        if (layer && layer->_setImageThen && layer->_loadingFlag >= 0) layer->answerParked(false);
        answer(completion, false);
    };
    // Before the first image has come, the larger decode replaces that first load and keeps
    // its place: at the priority of sharper decodes it would wait behind every work of that
    // priority queued meanwhile (a grid's size reads), and the card would show nothing.
    const std::uint64_t priority = _cgImage.isNull() ? _loadPriority : kSharperPriority;
    ref->loadCGImage(holder(), priority, pixels, result, aborted);
}

// The information load that a request for a picture not yet opened waits for moves too, and
// the request it then repeats asks at the raised priority.
void ImageLayer::raisePriority(std::uint64_t priority) {
    _raisedPriority = std::min(_raisedPriority, priority);
    if (_cgImage.isNull()) _loadPriority = std::min(_loadPriority, priority);
    imaging::WorkQueue::shared().raise(static_cast<const void*>(this), priority);
}

void ImageLayer::cancel() {
    if (_imageRef) _imageRef->cancelLoad(holder());
    if (_resizeDelay) platform::TimerService::current().cancel(*_resizeDelay);
    _resizeDelay.reset();
}

std::int64_t ImageLayer::boundsPixels(const imaging::ImageRefPtr& ref) {
    const platform::Size box{bounds().width() * contentsScale(),
                             bounds().height() * contentsScale()};
    const imaging::PixelSize pixels = ref->pixelSize();
    const platform::Size covered = pixels.fitted(false, box);
    return std::min(pixels.maxSide(), imaging::PixelSize(covered).maxSide());
}

void ImageLayer::autoFit() {
    if (_isBad || !_imageRef) return;
    const std::int64_t loaded = loadedPixelSize();
    if (loaded >= _imageRef->pixelSize().maxSide()) return;
    // Only a layer that shows fewer pixels than its bounds cover asks for more (at its level's
    // size): a picture decoded for the screen is not decoded again while it fits.
    if (loaded >= boundsPixels(_imageRef)) return;
    const std::int64_t pixels = autoFitPixels(_imageRef);
    if (loaded < pixels) resize(pixels);
}

void ImageLayer::clear() {
    cancel();
    if (_gifPlayer) _gifPlayer->stop();
    _gifPlayer = nullptr;
    assignImageRef(nullptr);
    setCGImage({});
}

void ImageLayer::showBroken(const imaging::ImageRefPtr& ref) {
    cancel();
    answerParked(false);
    if (_gifPlayer) _gifPlayer->stop();
    _gifPlayer = nullptr;
    assignImageRef(ref);
    setCGImage({});
}

void ImageLayer::startGif() {
    auto source = std::dynamic_pointer_cast<imaging::ImageSource>(_imageRef);
    if (!source || !ImageGifPlayer::isAnimatedType(source->ext())) return;
    if (!source->load() || source->imageCount() <= 1) return;
    if (!_gifPlayer) _gifPlayer = ImageGifPlayer::make(self(), loadedPixelSize());
    _gifPlayer->play();
}

void ImageLayer::stopGif() {
    if (_gifPlayer) _gifPlayer->stop();
}

void ImageLayer::removeFromSuperlayer() {
    stopGif();
    platform::Layer::removeFromSuperlayer();
}

}  // namespace gm::solo
