// SPDX-License-Identifier: MIT
// The window animations of Tween: hand-written motion curves applied to a window's frame and
// alpha on every tick. Positions are computed from values captured at the start.

#include <cmath>
#include <numbers>

#include "foundation/tween.h"

namespace gm::foundation {
namespace {

using platform::Rect;
using platform::Window;

}  // namespace

// The window is told it lost key status while it moves, and regains it at the end.
void Tween::startWindowTween(const std::shared_ptr<Window>& window, std::function<void(float)> tick,
                             Callback end, double duration) {
    window->resignKeyWindow();
    auto tween = initWithTick(std::move(tick));
    // Once started, the tween is held by its pending frame, so the local pointer may go. Key
    // status comes back before `end` runs, so `end` may start another animation that needs the key
    // window. A duration of zero still waits for one frame, whose tick gets progress 1.
    tween->start(duration, [window, end = std::move(end)] {
        window->becomeKeyWindow();
        if (end) end();
    });
}

void Tween::shakeWindow(const std::shared_ptr<Window>& window, Callback end, double amplitude,
                        double duration) {
    // When the window is null or not key, nothing moves and `end` isn't called.
    if (!window || !window->isKeyWindow()) return;
    const auto origin = window->frame().origin;
    auto tick = [window, origin, amplitude](float p) {
        // -1 at the start, 0 at the end: swings left of the origin, quickening, then rests.
        const float f = std::cos(p * std::numbers::pi_v<float> * 7.0f * p) / -2.0f - 0.5f;
        // f stays between -1 and 0, so a positive amplitude never takes the window right of its
        // origin. The phase grows with p squared, which shortens each swing. The factor 7 must
        // stay odd: at p = 1 the cosine of 7 pi is -1 and f is 0, whereas an even factor would
        // finish at -1.
        window->setFrameOrigin({origin.x + amplitude * f, origin.y});
    };
    startWindowTween(window, std::move(tick), std::move(end), duration);
}

void Tween::bounceWindow(const std::shared_ptr<Window>& window, AnimateFlags direction,
                         Callback end, double distance, double duration) {
    if (!window || !window->isKeyWindow()) return;
    // `none` and `pop` have no axis to move along: `end` runs at once and key status isn't
    // touched.
    if (!movesHorizontally(direction) && !movesVertically(direction)) {
        if (end) end();
        return;
    }
    // Screen coordinates grow upwards: up is positive.
    const bool negative = direction == AnimateFlags::left || direction == AnimateFlags::down;
    const double signedDistance = negative ? -distance : distance;
    const bool horizontal = movesHorizontally(direction);
    const auto origin = window->frame().origin;
    auto tick = [window, origin, signedDistance, horizontal](float p) {
        const double o = bounceOffset(static_cast<double>(p), signedDistance);
        window->setFrameOrigin(horizontal ? platform::Point{origin.x + o, origin.y}
                                          : platform::Point{origin.x, origin.y + o});
    };
    startWindowTween(window, std::move(tick), std::move(end), duration);
}

// Each of up to five phases takes 40% of the progress still left, so they end at 0.4, 0.64, 0.784,
// 0.8704 and 0.92224; after the last the offset is 0.
double Tween::bounceOffset(double p, double d) {
    if (p == 1) return 0;
    double start = 0, span = 0.4;
    for (int i = 0; i <= 4 && start + span < 1; ++i) {
        if (p <= start + span) {
            const double t = (p - start) / span;
            // The integer division gives a rise and the fall after it the same height: d for
            // phases 0 and 1, d/2 for 2 and 3, d/4 for 4.
            const double a = d * std::pow(0.5, i / 2);
            // A bounce lower than one point counts as rest.
            if (std::abs(a) < 1) return 0;
            // Even phases rise from 0 to a, slowing down; odd ones drop from a to 0. With d = 40
            // and p = 0.52, phase 1 has t = 0.5 and the offset is 10.
            return i % 2 == 0 ? a * (1 - (t - 1) * (t - 1)) : a * (1 - t) * (1 - t);
        }
        start += span;
        span = (1 - start) * 0.4;
    }
    return 0;
}

void Tween::animateWindow(const std::shared_ptr<Window>& window, Callback end, const Rect& frame,
                          double alpha, double duration) {
    if (!window) return;
    const Rect from = window->frame();
    const double alphaFrom = window->alphaValue();
    // With nothing to change, `end` runs before this call returns, and no tween is made.
    if (frame == from && alpha == alphaFrom) {
        if (end) end();
        return;
    }
    const bool sameSize = frame.width() == from.width() && frame.height() == from.height();
    auto tick = [window, from, frame, alphaFrom, alpha, sameSize](float progress) {
        const double p = static_cast<double>(progress);
        window->setAlphaValue(alphaFrom + (alpha - alphaFrom) * p);
        const double x = lerp(from.minX(), frame.minX(), p);
        const double y = lerp(from.minY(), frame.minY(), p);
        // A pure move leaves the size alone and sets only the origin.
        if (sameSize) return window->setFrameOrigin({x, y});
        window->setFrame(
            {x, y, lerp(from.width(), frame.width(), p), lerp(from.height(), frame.height(), p)},
            true);
    };
    startWindowTween(window, std::move(tick), std::move(end), duration);
}

}  // namespace gm::foundation
