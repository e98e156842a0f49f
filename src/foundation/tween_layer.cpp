// SPDX-License-Identifier: MIT
// The layer animations of Tween: timed transactions that the frame clock paces; each stage
// starts the next from its completion.

#include "foundation/delayer.h"
#include "foundation/tween.h"
#include "platform/layers/transaction.h"

namespace gm::foundation {
namespace {

using platform::AffineTransform;
using platform::Layer;
using platform::TimingFunction;
using platform::Transaction;

// Swell and settle: the share of the duration each stage of a pop takes.
constexpr double kFirstStage = 0.3;
constexpr double kSecondStage = 0.7;
constexpr double kSwell = 1.12;

void runTransaction(double duration, std::optional<TimingFunction> timing,
                    std::function<void()> completion, const std::function<void()>& changes) {
    Transaction::begin();
    Transaction::setAnimationDuration(duration);
    if (timing) Transaction::setAnimationTimingFunction(*timing);
    Transaction::setCompletionBlock(std::move(completion));
    changes();
    Transaction::commit();
}

}  // namespace

void Tween::pulseLayer(const std::shared_ptr<Layer>& layer, std::optional<float> opacity,
                       Callback completion, double scaleX, double scaleY, double duration) {
    if (!layer) return;
    auto settle = [layer, opacity, completion = std::move(completion), scaleX, scaleY, duration] {
        runTransaction(kSecondStage * duration, std::nullopt, completion, [&] {
            if (opacity) layer->setOpacity(*opacity);
            layer->setTransform(AffineTransform::scaling(scaleX, scaleY));
        });
    };
    runTransaction(kFirstStage * duration, TimingFunction::linear, std::move(settle),
                   [&] { layer->setTransform(AffineTransform::scaling(kSwell, kSwell)); });
}

void Tween::showLayer(const std::shared_ptr<Layer>& layer, Callback completion, double duration) {
    if (!layer) return;
    layer->setOpacity(0);
    layer->setTransform(AffineTransform::scaling(0.5, 0.5));
    // The start values stay on screen for one frame before the animation begins.
    Delayer::frameBlock([layer, completion = std::move(completion), duration] {
        auto settle = [layer, completion, duration] {
            runTransaction(kFirstStage * duration, std::nullopt, completion,
                           [&] { layer->setTransform(AffineTransform::identity()); });
        };
        runTransaction(kSecondStage * duration, TimingFunction::easeIn, std::move(settle), [&] {
            layer->setTransform(AffineTransform::scaling(kSwell, kSwell));
            layer->setOpacity(1);
        });
    });
}

void Tween::fadeLayer(const std::shared_ptr<Layer>& layer, Callback completion, double duration) {
    if (!layer) return;
    runTransaction(duration, std::nullopt, std::move(completion), [&] { layer->setOpacity(0); });
}

}  // namespace gm::foundation
