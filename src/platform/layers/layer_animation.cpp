// SPDX-License-Identifier: MIT
// The animation half of Layer: model changes made inside a timed transaction start animations
// from what is on screen; the animator moves them on every frame.

#include <algorithm>

#include "platform/layers/layer.h"
#include "platform/layers/layer_animator.h"

namespace gm::platform {

void Layer::change(std::initializer_list<LayerProperty> properties,
                   const std::function<void(LayerState&)>& mutate) {
    const LayerState before = presentation();
    mutate(_model);
    AnimationParameters parameters = currentAnimationParameters();
    dropAnimations(properties);
    // The animator already advances a layer that has animations.
    const bool tracked = !_animations.empty();
    if (parameters.duration > 0 && !(before == _model)) {
        const double start = LayerAnimator::now();
        for (auto property : properties) {
            for (const auto& group : parameters.groups) ++group->pending;
            _animations.push_back(Animation{property, before, _model, start, parameters.duration,
                                            parameters.timing, 0, parameters.groups, false});
        }
        // A layer not owned by a shared pointer cannot be tracked; it shows its end values.
        if (auto self = weak_from_this().lock()) {
            if (!tracked) LayerAnimator::shared().track(self);
        } else {
            removeAllAnimations();
        }
    }
    invalidate();
}

// A replaced or cut-short animation counts as finished for its transactions' completions.
void Layer::dropAnimations(std::initializer_list<LayerProperty> properties) {
    std::vector<TransactionGroups> dropped;
    auto replaced = [&](const Animation& a) {
        if (std::find(properties.begin(), properties.end(), a.property) == properties.end()) {
            return false;
        }
        dropped.push_back(a.groups);
        return true;
    };
    _animations.erase(std::remove_if(_animations.begin(), _animations.end(), replaced),
                      _animations.end());
    for (const auto& groups : dropped) finishAnimationOf(groups);
}

LayerState Layer::presentation() const {
    LayerState state = _model;
    for (const auto& a : _animations)
        interpolateLayerProperty(a.property, state, a.from, a.to, a.paced);
    return state;
}

void Layer::removeAllAnimations() {
    auto running = std::move(_animations);
    _animations.clear();
    for (const auto& a : running) finishAnimationOf(a.groups);
    invalidate();
}

bool Layer::advanceAnimations(double time, std::vector<TransactionGroups>& finished) {
    if (_animations.empty()) return false;
    for (auto& a : _animations) {
        const double elapsed = a.duration > 0 ? (time - a.start) / a.duration : 1;
        a.done = elapsed >= 1;
        a.paced = a.done ? 1 : applyTimingFunction(a.timing, elapsed);
    }
    auto done = [&](const Animation& a) {
        if (!a.done) return false;
        finished.push_back(a.groups);
        return true;
    };
    _animations.erase(std::remove_if(_animations.begin(), _animations.end(), done),
                      _animations.end());
    invalidate();
    return !_animations.empty();
}

}  // namespace gm::platform
