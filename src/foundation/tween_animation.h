// SPDX-License-Identifier: MIT
#pragma once

// The timed animations that a Tween drives, paced by the frame clock: each frame reports the
// elapsed fraction of the duration; the animation tells its tween when it starts, is stopped
// early or reaches its end. While it runs, its pending frame request owns it and its tween. A
// TweenAnimation hands each fraction to the tween's tick; a ViewAnimation moves views' frames along
// its curve. Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/geometry/geometry.h"
#include "platform/views/view.h"

namespace gm::foundation {

class Tween;

// The pace of a view animation's motion.
enum class AnimationCurve { easeInOut = 0, easeIn = 1, easeOut = 2, linear = 3 };

class Animation : public std::enable_shared_from_this<Animation> {
  public:
    virtual ~Animation() = default;

    double duration() const { return _duration; }
    void setDuration(double seconds) { _duration = seconds; }
    AnimationCurve animationCurve() const { return _curve; }
    void setAnimationCurve(AnimationCurve curve) { _curve = curve; }
    // The tween told about the animation; not owned (a tween clears itself when it goes).
    void setDelegate(Tween* tween) { _delegate = tween; }
    bool isAnimating() const { return _running; }
    // The elapsed fraction of the duration, 0 to 1.
    double currentProgress() const { return _progress; }

    // Asks the tween, then runs from the start; nothing when already running.
    void startAnimation();
    // Stops where it is and tells the tween; nothing when not running.
    void stopAnimation();

  protected:
    // Called on every frame with the elapsed fraction.
    virtual void setCurrentProgress(double progress) { _progress = progress; }
    Tween* delegate() const { return _delegate; }

  private:
    void requestFrame();
    void step(std::uint64_t serial);

    double _duration = 0;
    AnimationCurve _curve = AnimationCurve::easeInOut;
    Tween* _delegate = nullptr;
    bool _running = false;
    double _progress = 0;
    double _start = 0;
    std::uint64_t _serial = 0;  // ends the frame requests of an earlier run
};

// Reports every frame's progress to its tween's tick.
class TweenAnimation : public Animation {
  protected:
    void setCurrentProgress(double progress) override;
};

// Moves each view from its start frame to its end frame along the curve; it has no ticks.
class ViewAnimation : public Animation {
  public:
    struct Target {
        std::weak_ptr<platform::View> view;
        platform::Rect startFrame;
        platform::Rect endFrame;
    };
    explicit ViewAnimation(std::vector<Target> targets) : _targets(std::move(targets)) {}

  protected:
    void setCurrentProgress(double progress) override;

  private:
    std::vector<Target> _targets;
};

// The point a fraction t of the way from a to b; t outside 0...1 goes beyond them.
inline double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

}  // namespace gm::foundation
