// SPDX-License-Identifier: MIT
#include "foundation/tween.h"

namespace gm::foundation {

std::shared_ptr<Tween> Tween::make(std::shared_ptr<Animation> animation) {
    std::shared_ptr<Tween> tween(new Tween);
    tween->setAnimation(std::move(animation));
    return tween;
}

std::shared_ptr<Tween> Tween::init() {
    return make(std::make_shared<TweenAnimation>());
}

std::shared_ptr<Tween> Tween::initWithTick(std::function<void(float)> tick) {
    auto tween = init();
    tween->onTick = std::move(tick);
    return tween;
}

std::shared_ptr<Tween> Tween::initWithAnimations(std::vector<ViewAnimation::Target> targets) {
    return make(std::make_shared<ViewAnimation>(std::move(targets)));
}

std::shared_ptr<Tween> Tween::initWithView(const std::shared_ptr<platform::View>& view,
                                           const platform::Rect& rect) {
    return initWithAnimations({{view, view->frame(), rect}});
}

Tween::~Tween() {
    // The animation may outlive its tween (someone else may hold it): it must not call back.
    if (_animation) _animation->setDelegate(nullptr);
}

void Tween::setAnimation(std::shared_ptr<Animation> animation) {
    if (_animation) _animation->setDelegate(nullptr);
    _animation = std::move(animation);
    if (_animation) _animation->setDelegate(this);
}

void Tween::start(double duration, Callback end, AnimationCurve curve) {
    auto keep = shared_from_this();
    if (_animation->isAnimating()) _animation->stopAnimation();
    onEnd = std::move(end);
    startWithoutEnd(duration, curve);
}

void Tween::startWithoutEnd(double duration, AnimationCurve curve) {
    auto keep = shared_from_this();
    if (_animation->isAnimating()) _animation->stopAnimation();
    _animation->setAnimationCurve(curve);
    _animation->setDuration(duration);
    _animation->startAnimation();
}

void Tween::stop() {
    _animation->stopAnimation();
}

bool Tween::animationShouldStart() {
    return onStart ? onStart() : true;
}

// The callback may replace or clear itself: it runs from a copy.
void Tween::animationDidStop() {
    auto keep = shared_from_this();
    if (auto callback = onStop) callback();
}

void Tween::animationDidEnd() {
    auto keep = shared_from_this();
    if (auto callback = onEnd) callback();
}

// A tick may stop the tween and so drop the only hold on it: the tween, and with it the running
// callback, stays alive until the tick returns.
void Tween::tick(float progress) {
    auto keep = shared_from_this();
    if (onTick) onTick(progress);
}

}  // namespace gm::foundation
