// SPDX-License-Identifier: MIT
#pragma once

// The loading spinner: a rounded translucent layer holding the shared spinner image, which its
// player turns by 45 degrees every 0.1 s, without animation between the steps. The player's
// timer holds it weakly, and it stops when its layer is gone. Main thread only.

#include <memory>

#include "platform/dispatch/timers.h"
#include "platform/graphics/image.h"
#include "platform/layers/layer.h"

namespace gm::widgets {

using platform::Layer;

// Turns a layer about its centre, one step per tick.
class LoadingPlayer : public std::enable_shared_from_this<LoadingPlayer> {
  public:
    static constexpr double kTickInterval = 0.1;  // seconds

    // `angle` in degrees per tick.
    LoadingPlayer(const std::shared_ptr<Layer>& layer, double angle);
    ~LoadingPlayer();
    LoadingPlayer(const LoadingPlayer&) = delete;
    LoadingPlayer& operator=(const LoadingPlayer&) = delete;

    void play();
    void stop();
    bool isPlaying() const { return _timer != 0; }
    void playNext();
    // The turn so far, in radians.
    double currentDegrees() const { return _currentDegrees; }
    double rotateAngle() const { return _rotateAngle; }

  private:
    std::weak_ptr<Layer> _layer;
    platform::TimerId _timer = 0;
    double _rotateAngle;  // radians per tick
    double _currentDegrees = 0;
};

class LoadingLayer : public Layer {
  public:
    // A spinner of `size` points that turns from now on, in the desktop's appearance.
    static std::shared_ptr<LoadingLayer> make(platform::Size size);
    // The same in the dark or the light appearance.
    static std::shared_ptr<LoadingLayer> make(platform::Size size, bool dark);
    ~LoadingLayer() override;

    const std::shared_ptr<Layer>& iconLayer() const { return _iconLayer; }
    const std::shared_ptr<LoadingPlayer>& player() const { return _player; }
    void centerInSuperlayer();
    void resizeWithOldSuperlayerSize(platform::Size oldSize) override;

    // The spinner picture every spinner of the desktop's appearance shares, made once.
    static const platform::Image& loadingImage();
    static const platform::Image& loadingImage(bool dark);

  private:
    std::shared_ptr<Layer> _iconLayer = std::make_shared<Layer>();
    std::shared_ptr<LoadingPlayer> _player;
};

}  // namespace gm::widgets
