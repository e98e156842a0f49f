// SPDX-License-Identifier: MIT
#include "platform/layers/layer_animator.h"

#include "platform/dispatch/timers.h"
#include "platform/layers/layer.h"
#include "platform/layers/transaction_group.h"

namespace gm::platform {

LayerAnimator& LayerAnimator::shared() {
    // Never freed: layers may still animate while static objects are torn down.
    static auto* animator = new LayerAnimator;
    return *animator;
}

double LayerAnimator::now() {
    return TimerService::current().now();
}

// Layers ask once, when their first animation starts; a layer listed twice (its animations
// ended and began again before a frame) is only advanced twice to the same time.
void LayerAnimator::track(const std::shared_ptr<Layer>& layer) {
    _layers.push_back(layer);
    requestFrameIfNeeded();
}

void LayerAnimator::runAtNextFrame(std::function<void()> task) {
    TimerService::current().requestFrame(std::move(task));
}

void LayerAnimator::requestFrameIfNeeded() {
    auto& clock = TimerService::current();
    if (_frameRequestedOn == clock.serial() || _layers.empty()) return;
    _frameRequestedOn = clock.serial();
    clock.requestFrame([this] { onFrame(); });
}

void LayerAnimator::onFrame() {
    _frameRequestedOn = 0;
    const double time = now();
    std::vector<TransactionGroups> finished;
    // Advancing may run no user code; completions run after the pass, when the list is stable.
    auto layers = std::move(_layers);
    _layers.clear();
    for (auto& weak : layers) {
        auto layer = weak.lock();
        if (!layer) continue;
        if (layer->advanceAnimations(time, finished)) _layers.push_back(weak);
    }
    for (const auto& groups : finished) finishAnimationOf(groups);
    requestFrameIfNeeded();
}

}  // namespace gm::platform
