// SPDX-License-Identifier: MIT
#pragma once

// The layer that shows one picture of an image reference: it asks the reference for a decode of
// the pixel size its user needs, shows a cached image at once, decodes a sharper one when the
// layer grows, shows the broken-picture face when the picture gives no image, draws the
// transparency grid behind pictures that can be transparent, and plays animations. Every
// request is answered once through its optional completion. Main thread only; make it with
// ImageLayer::make().

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "imaging/image_ref.h"
#include "platform/dispatch/timers.h"
#include "platform/layers/layer.h"

namespace gm::solo {

class ImageGifPlayer;

class ImageLayer : public platform::Layer {
  public:
    using Completion = std::function<void(bool)>;
    // Told after every change of the layer's frame (the mini-map follows it).
    using FrameObserver = std::function<void()>;

    static std::shared_ptr<ImageLayer> make();
    ~ImageLayer() override;

    // +N while a new picture decodes at N pixels, -N while a sharper decode runs, 0 when idle.
    std::int64_t loadingFlag() const { return _loadingFlag; }
    bool isBad() const { return _isBad; }
    bool isEmpty() const { return _cgImage.isNull(); }
    bool isLoaded() const { return _loadingFlag == 0 && _imageRef && !_cgImage.isNull(); }
    const imaging::ImageRefPtr& imageRef() const { return _imageRef; }
    const std::shared_ptr<ImageGifPlayer>& gifPlayer() const { return _gifPlayer; }
    const std::shared_ptr<platform::Layer>& frontLayer() const { return _frontLayer; }
    // The longer side in pixels of the image shown; 0 without one.
    std::int64_t loadedPixelSize() const;
    bool hasParkedCompletion() const { return static_cast<bool>(_setImageThen); }
    bool hasPendingResize() const { return _resizeDelay.has_value(); }

    bool autoPixelToFit() const { return _autoPixelToFit; }
    void setAutoPixelToFit(bool on) { _autoPixelToFit = on; }
    std::int64_t autoFitLevel() const { return _autoFitLevel; }
    void setAutoFitLevel(std::int64_t level);
    bool autoPlay() const { return _autoPlay; }
    void setAutoPlay(bool on) { _autoPlay = on; }
    bool transparencyGrid() const { return _transparencyGrid; }
    void setTransparencyGrid(bool on);
    platform::ContentsGravity contentsFillMode() const { return _contentsFillMode; }
    void setContentsFillMode(platform::ContentsGravity gravity) { _contentsFillMode = gravity; }
    const platform::Image& cgImage() const { return _cgImage; }
    void setCGImage(const platform::Image& image);

    // Shows the picture, decoded at `pixelSize` pixels on its longer side (else as the bounds
    // need when autoPixelToFit is on); `force` decodes again even when it is shown already.
    void setImage(const imaging::ImageRefPtr& ref, std::optional<std::int64_t> pixelSize,
                  bool force, std::uint64_t priority = 4, Completion completion = nullptr);
    // The same with the pixel size that a display size in points needs.
    void setImageForSize(const imaging::ImageRefPtr& ref, std::uint64_t priority,
                         Completion completion, platform::Size displaySize);
    // Asks for a sharper decode 0.1 s later; a new request within that time replaces it.
    void resize(std::int64_t pixels, Completion completion = nullptr);
    void resizeNow(std::int64_t pixels, Completion completion);
    // Starts the sharper decode at once.
    void loadLarger(std::int64_t pixels, Completion completion = nullptr);
    void cancel();
    // The picture is wanted sooner: this layer's loads still waiting at a greater priority move
    // to `priority`, and so do the loads it starts until its first image has come.
    void raisePriority(std::uint64_t priority);
    void startGif();
    void stopGif();
    void autoFit();
    void clear();
    // Takes the picture that could not be opened and shows the broken face for it.
    void showBroken(const imaging::ImageRefPtr& ref);

    // Frame changes lay the picture out again and tell the frame observers.
    void setFrame(const platform::Rect& frame);
    void removeFromSuperlayer();
    // One observer per owner; a null observer removes the owner's.
    void observeFrame(const void* owner, FrameObserver observer);

    // The shared tile of the checkerboard: 2 x 2 squares of 20 x 20 pixels, which the layer
    // repeats under the picture at the picture's scale.
    static platform::Image gridImage();

  protected:
    struct Passkey {};

  public:
    explicit ImageLayer(Passkey);

  private:
    std::shared_ptr<ImageLayer> self();
    imaging::AnyObject holder();
    void assignImageRef(const imaging::ImageRefPtr& ref);
    void loadNewPicture(const imaging::ImageRefPtr& ref, std::int64_t pixels,
                        std::uint64_t priority, Completion completion);
    void answerParked(bool value);
    void layoutSublayers();
    // Where the front layer lies in the bounds: all of them, or the broken face's square.
    platform::Rect frontFrame() const;
    bool canBeTransparent() const;
    // Puts the grid for the picture in the layer's own contents.
    void showGrid();
    std::int64_t autoFitPixels(const imaging::ImageRefPtr& ref);
    // The longer side in pixels of the picture covering the layer's bounds, at most its own.
    std::int64_t boundsPixels(const imaging::ImageRefPtr& ref);

    std::int64_t _loadingFlag = 0;
    Completion _setImageThen;
    std::optional<platform::TimerId> _resizeDelay;
    bool _isBad = false;
    imaging::ImageRefPtr _imageRef;
    std::shared_ptr<ImageGifPlayer> _gifPlayer;
    std::shared_ptr<platform::Layer> _frontLayer;
    bool _autoPixelToFit = false;
    std::int64_t _autoFitLevel = 0;
    bool _autoPlay = true;
    bool _transparencyGrid = false;
    platform::ContentsGravity _contentsFillMode = platform::ContentsGravity::resize;
    platform::Image _cgImage;
    std::vector<std::pair<const void*, FrameObserver>> _frameObservers;
    // The priority the picture's first image was asked for at.
    std::uint64_t _loadPriority = 4;
    // The greatest priority a first image may be asked for at, once the layer was raised.
    std::uint64_t _raisedPriority = UINT64_MAX;
};

}  // namespace gm::solo
