// SPDX-License-Identifier: MIT
#include "solo/image_gif_player.h"

#include <algorithm>
#include <mutex>

#include "imaging/image_source.h"
#include "imaging/promise_work.h"
#include "imaging/work_queue.h"
#include "solo/image_layer.h"

namespace gm::solo {

// The animation's one sequential decoder. Only frame works touch it, one at a time (the queue
// never runs two works on one picture), but the lock keeps that true under cancellation too.
struct ImageGifPlayer::Decoder {
    std::mutex mutex;
    std::shared_ptr<imaging::ImageSource> source;
    std::unique_ptr<platform::FrameSequence> sequence;
    bool restart = false;
};

namespace {

// Marks frame works so that they are told apart from the layer's own decodes.
constexpr std::int64_t kFrameWorkFlag = -1002;

struct DecodedFrame {
    std::int64_t index = -1;
    platform::Image image;
    double delay = ImageGifPlayer::kDefaultDelay;
    std::int64_t following = 0;  // the frame the sequence reads next
};

// The frame's delay in seconds from its {GIF} or {WebP} dictionary, 0.1 s when it has none.
double frameDelay(imaging::ImageSource& source, std::int64_t index) {
    double delay = ImageGifPlayer::kDefaultDelay;
    for (auto key : {platform::property::gifDictionary, platform::property::webpDictionary}) {
        auto values = source.propertyValues({std::string(key)}, index);
        const platform::PropertyMap* dictionary = values ? values->front().map() : nullptr;
        if (!dictionary) continue;
        const auto* value =
            platform::findProperty(*dictionary, platform::property::unclampedDelayTime);
        if (value && value->numberValue(delay)) break;
    }
    return delay < ImageGifPlayer::kShortestDelay ? ImageGifPlayer::kDefaultDelay : delay;
}

// Worker: the next frame of the sequence, opening (or reopening) it first.
DecodedFrame decodeNext(ImageGifPlayer::Decoder& decoder, std::int64_t pixels) {
    std::lock_guard lock(decoder.mutex);
    if (decoder.restart) {
        decoder.sequence.reset();
        decoder.restart = false;
    }
    if (!decoder.sequence) {
        if (auto picture = decoder.source->openSource())
            decoder.sequence = picture->openFrameSequence();
    }
    if (!decoder.sequence) return {};
    DecodedFrame frame;
    frame.index = decoder.sequence->position();
    frame.image = decoder.sequence->next(pixels);
    frame.delay = frameDelay(*decoder.source, frame.index);
    frame.following = decoder.sequence->position();
    return frame;
}

}  // namespace

bool ImageGifPlayer::isAnimatedType(imaging::ImageRefType type) {
    return type == imaging::ImageRefType::gif || type == imaging::ImageRefType::webp;
}

ImageGifPlayer::ImageGifPlayer(Passkey, const std::shared_ptr<ImageLayer>& layer,
                               std::int64_t pixelSize, std::uint64_t frameBudget)
    : _imageLayer(layer), _pixelSize(pixelSize), _frameBudget(frameBudget) {}

std::shared_ptr<ImageGifPlayer> ImageGifPlayer::make(const std::shared_ptr<ImageLayer>& layer,
                                                     std::int64_t pixelSize,
                                                     std::uint64_t frameBudget) {
    auto player = std::make_shared<ImageGifPlayer>(Passkey{}, layer, pixelSize, frameBudget);
    player->start();
    return player;
}

ImageGifPlayer::~ImageGifPlayer() {
    cancelTimer();
}

void ImageGifPlayer::start() {
    auto layer = _imageLayer.lock();
    auto source =
        layer ? std::dynamic_pointer_cast<imaging::ImageSource>(layer->imageRef()) : nullptr;
    if (!source || !source->load()) return;
    _playCount = source->imageCount();
    _decoder = std::make_shared<Decoder>();
    _decoder->source = source;
    resizeFrames(_pixelSize);
}

std::uint64_t ImageGifPlayer::heldBytes() const {
    std::uint64_t bytes = 0;
    for (const auto& [index, frame] : _playList) {
        bytes += static_cast<std::uint64_t>(frame.image.bytesPerRow()) *
                 static_cast<std::uint64_t>(std::max(0, frame.image.height()));
    }
    return bytes;
}

void ImageGifPlayer::resizeFrames(std::int64_t pixels, Completion completion) {
    auto layer = _imageLayer.lock();
    if (!layer || !_decoder || layer->imageRef() != _decoder->source) {
        if (completion) completion(false);
        return;
    }
    const imaging::PixelSize full = _decoder->source->pixelSize();
    _pixelSize = pixels > 0 ? std::min(pixels, full.maxSide()) : full.maxSide();
    const platform::Size frame = full.sizeForMaxPixel(_pixelSize);
    const double bytes = std::max(1.0, frame.width * frame.height * 4);
    _capacity = std::clamp<std::int64_t>(static_cast<std::int64_t>(_frameBudget / bytes), 2,
                                         std::max<std::int64_t>(2, _playCount));
    // A frame work still running finishes at the old size: the sequence must not skip frames.
    decodeAhead();
    if (completion) completion(true);
}

bool ImageGifPlayer::inWindow(std::int64_t index) const {
    if (_capacity >= _playCount) return true;
    return (index - _playIndex + _playCount) % _playCount < _capacity;
}

bool ImageGifPlayer::windowNeedsWork() const {
    const std::int64_t span = std::min(_capacity, _playCount);
    for (std::int64_t i = 0; i < span; ++i) {
        const std::int64_t index = (_playIndex + i) % _playCount;
        if (_failed.count(index)) continue;
        auto found = _playList.find(index);
        if (found == _playList.end()) return true;
        const auto& image = found->second.image;
        if (std::max(image.width(), image.height()) < _pixelSize) return true;
    }
    return false;
}

void ImageGifPlayer::decodeAhead() {
    if (_decoding || !_decoder || _playCount < 2 || !windowNeedsWork()) return;
    _decoding = true;
    std::weak_ptr<ImageGifPlayer> weak = weak_from_this();
    auto promise = [decoder = _decoder, pixels = _pixelSize](const imaging::WorkResolve& resolve,
                                                             const imaging::WorkReject&) {
        resolve(decodeNext(*decoder, pixels));
    };
    auto arrived = [weak](imaging::WorkResult result) {
        auto player = weak.lock();
        auto* frame = std::any_cast<DecodedFrame>(&result);
        if (!player || !frame) return;
        player->frameLoaded(frame->index, frame->image, frame->delay, frame->following);
    };
    // Cancelled from outside (the picture was unloaded): the sequence may have moved on
    // without us, so it starts again from the first frame.
    auto aborted = [weak] {
        auto player = weak.lock();
        if (!player) return;
        player->_decoding = false;
        std::lock_guard lock(player->_decoder->mutex);
        player->_decoder->restart = true;
    };
    imaging::WorkQueue::shared().add(imaging::PromiseWork::make(
        _decoder->source, std::static_pointer_cast<void>(shared_from_this()), kFrameWorkFlag,
        kFramePriority, promise, arrived, aborted));
}

void ImageGifPlayer::frameLoaded(std::int64_t index, const platform::Image& image, double delay,
                                 std::int64_t following) {
    _decoding = false;
    if (index < 0) return;  // no decoder for this picture: nothing more will come
    if (image.isNull()) {
        // The sequence goes on after the frame that failed when it can start there; otherwise
        // every pass ends there, and the frames after it are out of reach and skipped with it.
        const std::int64_t end = following > index ? following : _playCount;
        for (std::int64_t i = index; i < end; ++i) _failed.insert(i);
    } else if (inWindow(index)) {
        _failed.erase(index);
        _playList[index] = {image, delay};
    }
    if (_waiting) {
        _waiting = false;
        showFrame();
    }
    decodeAhead();
}

}  // namespace gm::solo
