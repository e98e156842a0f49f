// SPDX-License-Identifier: MIT
#include "widgets/prompt_layer.h"

#include <algorithm>

#include "foundation/tween.h"
#include "platform/dispatch/timers.h"

namespace gm::widgets {

void PromptLayer::setPositionStyle(std::optional<PositionStyle> style) {
    _positionStyle = std::move(style);
    layoutPosition();
}

void PromptLayer::layoutPosition() {
    fitWidthToHost();
    if (_positionStyle) applyPositionStyle(*this, *_positionStyle);
}

void PromptLayer::fitWidthToHost() {
    const auto host = superlayer();
    if (!host) return;
    const double room = std::max(0.0, host->bounds().width() - 2 * kHostMargin);
    const Size natural = fitSize();
    if (natural.width <= room) {
        if (!autoSizeToFit()) setAutoSizeToFit(true);  // sizes it to fit at once
        return;
    }
    setAutoSizeToFit(false);
    setFrame({frame().origin, {room, natural.height}});
    layout(false, false);
}

void PromptLayer::resizeWithOldSuperlayerSize(Size oldSize) {
    LabelLayer::resizeWithOldSuperlayerSize(oldSize);
    layoutPosition();
}

PromptLayer& PromptLayer::show(const std::shared_ptr<platform::Layer>& parent, double shownTime) {
    parent->addSublayer(shared_from_this());
    layoutPosition();
    std::weak_ptr<Layer> weak = weak_from_this();
    foundation::Tween::showLayer(
        shared_from_this(),
        [weak, shownTime] {
            // The timer holds the prompt weakly: one that has gone is not hidden again.
            platform::TimerService::current().schedule(shownTime, false, [weak] {
                if (auto self = std::static_pointer_cast<PromptLayer>(weak.lock())) self->hide();
            });
        },
        0.2);
    return *this;
}

void PromptLayer::hide() {
    auto self = shared_from_this();
    // The completion holds the prompt until it has left its host.
    foundation::Tween::pulseLayer(
        self, 0.0f, [self] { self->removeFromSuperlayer(); }, 0.5, 0.5, 0.3);
}

}  // namespace gm::widgets
