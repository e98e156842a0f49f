// SPDX-License-Identifier: MIT
#pragma once

// Plays the frames of an animated GIF or WebP on one picture layer, each for its own delay.
// Frames are decoded in order, one work at a time, at the layer's pixel size, by one sequential
// decoder; the player keeps a window of decoded frames ahead of the playhead within a memory
// budget and frees each frame once it has been shown, so a long animation never sits in memory
// whole. An animation that fits the budget is decoded once and kept. Main thread only; make it
// with ImageGifPlayer::make().

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "platform/imageio/picture_source.h"

#include "imaging/image_ref_type.h"
#include "platform/dispatch/timers.h"
#include "platform/graphics/image.h"

namespace gm::solo {

class ImageLayer;

class ImageGifPlayer : public std::enable_shared_from_this<ImageGifPlayer> {
  public:
    using Completion = std::function<void(bool)>;
    struct Frame {
        platform::Image image;
        double delay = 0.1;  // seconds
    };

    // The bytes the decoded frames of one player may take.
    static constexpr std::uint64_t kDefaultFrameBudget = 64ull << 20;
    // Delays under this play at 0.1 s, so that a 0-delay animation does not spin the processor.
    static constexpr double kShortestDelay = 0.02;
    static constexpr double kDefaultDelay = 0.1;
    // Work priority of frame decodes: behind shown pictures, ahead of neighbour preloads.
    static constexpr std::uint64_t kFramePriority = 9;

    static bool isAnimatedType(imaging::ImageRefType type);
    static std::shared_ptr<ImageGifPlayer> make(const std::shared_ptr<ImageLayer>& layer,
                                                std::int64_t pixelSize,
                                                std::uint64_t frameBudget = kDefaultFrameBudget);
    ~ImageGifPlayer();

    void play();
    void stop();
    // Decodes the following frames at `pixels` and again those smaller than it; answers true
    // at once.
    void resizeFrames(std::int64_t pixels, Completion completion = nullptr);
    void showFrame();
    void next();

    std::int64_t playIndex() const { return _playIndex; }
    std::int64_t playCount() const { return _playCount; }
    bool isPlaying() const { return _playTimer.has_value(); }
    const std::map<std::int64_t, Frame>& playList() const { return _playList; }
    // How many frames the window holds at most, and the bytes it holds now.
    std::int64_t capacity() const { return _capacity; }
    std::uint64_t heldBytes() const;
    // The wait of the scheduled frame timer, when one is scheduled.
    std::optional<double> scheduledDelay() const { return _scheduledDelay; }

    struct Decoder;  // the sequential decoder, used by one work at a time

  protected:
    struct Passkey {};

  public:
    ImageGifPlayer(Passkey, const std::shared_ptr<ImageLayer>& layer, std::int64_t pixelSize,
                   std::uint64_t frameBudget);

  private:
    void start();
    void decodeAhead();
    // Whether a frame belongs to the window ahead of the playhead (every frame when they all
    // fit), and whether a frame of the window is missing or smaller than asked.
    bool inWindow(std::int64_t index) const;
    bool windowNeedsWork() const;
    // A frame work's result; `following` is the frame its sequence reads next.
    void frameLoaded(std::int64_t index, const platform::Image& image, double delay,
                     std::int64_t following);
    std::optional<std::int64_t> findFrame();
    void dropBehind();
    void schedule(double seconds);
    void cancelTimer();

    std::weak_ptr<ImageLayer> _imageLayer;
    std::optional<platform::TimerId> _playTimer;
    std::optional<double> _scheduledDelay;
    std::map<std::int64_t, Frame> _playList;
    std::int64_t _playIndex = 0;
    std::int64_t _playCount = 0;

    std::int64_t _pixelSize = 0;
    std::uint64_t _frameBudget = kDefaultFrameBudget;
    std::int64_t _capacity = 2;
    std::shared_ptr<Decoder> _decoder;
    bool _decoding = false;          // a frame work is queued or running
    bool _waiting = false;           // the playhead waits for its frame to arrive
    std::set<std::int64_t> _failed;  // frames that cannot be decoded, skipped at every pass
};

}  // namespace gm::solo
