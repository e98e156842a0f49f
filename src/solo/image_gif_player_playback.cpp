// SPDX-License-Identifier: MIT
// The animation's clock: showing a frame, the frame timer, and freeing frames once shown.

#include "solo/image_gif_player.h"
#include "solo/image_layer.h"

namespace gm::solo {

void ImageGifPlayer::play() {
    cancelTimer();
    showFrame();
}

void ImageGifPlayer::stop() {
    cancelTimer();
    _waiting = false;
}

void ImageGifPlayer::next() {
    auto layer = _imageLayer.lock();
    if (!layer || !layer->superlayer()) return;
    ++_playIndex;
    showFrame();
}

void ImageGifPlayer::showFrame() {
    cancelTimer();
    auto layer = _imageLayer.lock();
    if (!layer) return;
    if (_playList.empty()) {
        // Nothing decoded yet: look again shortly, unless nothing ever will be.
        if (_playCount > 0 && static_cast<std::int64_t>(_failed.size()) < _playCount) {
            schedule(kDefaultDelay);
        }
        return;
    }
    auto index = findFrame();
    if (!index) return;
    const Frame frame = _playList.at(*index);
    layer->setCGImage(frame.image);
    dropBehind();
    schedule(frame.delay);
}

std::optional<std::int64_t> ImageGifPlayer::findFrame() {
    if (_playIndex >= _playCount) _playIndex = 0;
    for (std::int64_t tried = 0; tried < _playCount; ++tried) {
        if (_playList.count(_playIndex)) return _playIndex;
        if (!_failed.count(_playIndex)) {
            // Still on its way: the frame shows when it arrives, so the animation never runs
            // ahead of its decoder.
            _waiting = true;
            decodeAhead();
            return std::nullopt;
        }
        _playIndex = (_playIndex + 1) % _playCount;
    }
    return std::nullopt;
}

void ImageGifPlayer::dropBehind() {
    std::erase_if(_playList, [this](const auto& entry) { return !inWindow(entry.first); });
    decodeAhead();
}

void ImageGifPlayer::schedule(double seconds) {
    std::weak_ptr<ImageGifPlayer> weak = weak_from_this();
    _scheduledDelay = seconds;
    _playTimer = platform::TimerService::current().schedule(seconds, false, [weak] {
        auto player = weak.lock();
        if (!player) return;
        player->_playTimer.reset();
        player->_scheduledDelay.reset();
        player->next();
    });
}

void ImageGifPlayer::cancelTimer() {
    if (_playTimer) platform::TimerService::current().cancel(*_playTimer);
    _playTimer.reset();
    _scheduledDelay.reset();
}

}  // namespace gm::solo
