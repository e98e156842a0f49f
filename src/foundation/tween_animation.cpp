// SPDX-License-Identifier: MIT
#include "foundation/tween_animation.h"

#include <algorithm>

#include "foundation/tween.h"
#include "platform/dispatch/timers.h"
#include "platform/layers/timing_function.h"

namespace gm::foundation {
namespace {

using platform::TimerService;
using platform::TimingFunction;

// One row per AnimationCurve, in its order.
constexpr TimingFunction kCurves[] = {TimingFunction::easeInEaseOut, TimingFunction::easeIn,
                                      TimingFunction::easeOut, TimingFunction::linear};

}  // namespace

void Animation::startAnimation() {
    if (_running) return;
    if (_delegate && !_delegate->animationShouldStart()) return;
    _running = true;
    _progress = 0;
    _start = TimerService::current().now();
    ++_serial;
    requestFrame();
}

void Animation::stopAnimation() {
    if (!_running) return;
    _running = false;
    ++_serial;
    if (_delegate) _delegate->animationDidStop();
}

// The pending frame owns the animation and its tween: nothing else need hold a running tween,
// and a frame clock that goes away (with its pending frames) frees what it was driving instead
// of leaving it to hold itself for ever.
void Animation::requestFrame() {
    std::shared_ptr<Tween> tween = _delegate ? _delegate->shared_from_this() : nullptr;
    TimerService::current().requestFrame([self = shared_from_this(), tween = std::move(tween),
                                          serial = _serial] { self->step(serial); });
}

void Animation::step(std::uint64_t serial) {
    if (!_running || serial != _serial) return;
    const double elapsed = TimerService::current().now() - _start;
    const double progress = _duration > 0 ? std::clamp(elapsed / _duration, 0.0, 1.0) : 1.0;
    setCurrentProgress(progress);
    // A tick may have stopped or restarted the animation.
    if (!_running || serial != _serial) return;
    if (progress < 1) return requestFrame();
    _running = false;
    ++_serial;
    if (_delegate) _delegate->animationDidEnd();
}

void TweenAnimation::setCurrentProgress(double progress) {
    Animation::setCurrentProgress(progress);
    if (auto* tween = delegate()) tween->tick(static_cast<float>(currentProgress()));
}

void ViewAnimation::setCurrentProgress(double progress) {
    Animation::setCurrentProgress(progress);
    const double t =
        platform::applyTimingFunction(kCurves[static_cast<int>(animationCurve())], progress);
    for (const auto& target : _targets) {
        auto view = target.view.lock();
        if (!view) continue;
        const auto& a = target.startFrame;
        const auto& b = target.endFrame;
        view->setFrame({lerp(a.x(), b.x(), t), lerp(a.y(), b.y(), t), lerp(a.width(), b.width(), t),
                        lerp(a.height(), b.height(), t)});
    }
}

}  // namespace gm::foundation
