// SPDX-License-Identifier: MIT
#pragma once

// Drives one timed animation and reports every frame's progress to a callback, and its stop or
// end; the frame clock keeps a started tween alive until then, so callers may fire and forget it
// (and a clock that goes away frees the tweens it was driving). Static
// helpers animate windows (shake, bounce, move and fade) and layers (pop in, pop out, fade out).
// Main thread only. Tweens are shared objects made by the init functions.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "foundation/shared_enums.h"
#include "foundation/tween_animation.h"
#include "platform/layers/layer.h"
#include "platform/windows/window.h"

namespace gm::foundation {

class Tween : public std::enable_shared_from_this<Tween> {
  public:
    using Callback = std::function<void()>;

    // A tween whose animation reports progress to onTick.
    static std::shared_ptr<Tween> init();
    static std::shared_ptr<Tween> initWithTick(std::function<void(float)> tick);
    // A tween that moves views between frames; it never ticks.
    static std::shared_ptr<Tween> initWithAnimations(std::vector<ViewAnimation::Target> targets);
    // Moves `view` from its frame now to `rect`.
    static std::shared_ptr<Tween> initWithView(const std::shared_ptr<platform::View>& view,
                                               const platform::Rect& rect);
    virtual ~Tween();
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    const std::shared_ptr<Animation>& animation() const { return _animation; }
    void setAnimation(std::shared_ptr<Animation> animation);
    std::function<void(float)> onTick;
    std::function<bool()> onStart;
    Callback onStop;
    Callback onEnd;
    // Whether the tween runs, and so is kept alive by the frame clock.
    bool isRunning() const { return _animation && _animation->isAnimating(); }

    // Stops a running animation (its onStop runs, its onEnd never), keeps `end` as onEnd (none
    // clears it) and runs for `duration` seconds.
    void start(double duration, Callback end = {}, AnimationCurve curve = AnimationCurve::linear);
    // The same, leaving onEnd as it is.
    void startWithoutEnd(double duration, AnimationCurve curve = AnimationCurve::linear);
    void stop();

    // Told by the animation.
    bool animationShouldStart();
    void animationDidStop();
    void animationDidEnd();
    void tick(float progress);

    // --- window animations (they run only on the key window, except animateWindow) ---
    // Swings the window left of its origin and back, quickening, in `duration` seconds.
    static void shakeWindow(const std::shared_ptr<platform::Window>& window, Callback end,
                            double amplitude, double duration);
    // Bounces the window toward `direction` by `distance` points, then less, then rest.
    static void bounceWindow(const std::shared_ptr<platform::Window>& window,
                             AnimateFlags direction, Callback end, double distance,
                             double duration);
    // Moves (and resizes) the window to `frame` and fades it to `alpha`.
    static void animateWindow(const std::shared_ptr<platform::Window>& window, Callback end,
                              const platform::Rect& frame, double alpha, double duration);
    // The bounce's offset at progress p for signed distance d, in points.
    static double bounceOffset(double p, double d);

    // --- layer animations, in timed transactions ---
    // Swells the layer to 1.12 and settles it at (scaleX, scaleY), fading to `opacity` if given.
    static void pulseLayer(const std::shared_ptr<platform::Layer>& layer,
                           std::optional<float> opacity, Callback completion, double scaleX,
                           double scaleY, double duration);
    // Shows the layer from half size and clear, through 1.12, to its full size.
    static void showLayer(const std::shared_ptr<platform::Layer>& layer, Callback completion,
                          double duration);
    static void fadeLayer(const std::shared_ptr<platform::Layer>& layer, Callback completion,
                          double duration);

  private:
    Tween() = default;
    static std::shared_ptr<Tween> make(std::shared_ptr<Animation> animation);
    static void startWindowTween(const std::shared_ptr<platform::Window>& window,
                                 std::function<void(float)> tick, Callback end, double duration);

    std::shared_ptr<Animation> _animation;
};

}  // namespace gm::foundation
