// SPDX-License-Identifier: MIT
#include "widgets/position_style.h"

#include <algorithm>

#include "foundation/geometry_helpers.h"
#include "platform/layers/transaction.h"

namespace gm::widgets {

platform::Rect PositionStyle::frameIn(bool flipped, platform::Size superSize,
                                      platform::Size layerSize) const {
    platform::Rect r =
        foundation::positionRect({left, right, top, bottom}, layerSize, superSize, false);
    // Two pins in a superlayer smaller than their sum (a zero-size superlayer before its first
    // layout) would give a negative size; the layer collapses to nothing instead.
    r.size.width = std::max(0.0, r.width());
    r.size.height = std::max(0.0, r.height());
    if (flipped) r.origin.y = superSize.height - (r.y() + r.height());
    if (xCenter) r.origin.x = (superSize.width - layerSize.width) / 2;
    if (yCenter) r.origin.y = (superSize.height - layerSize.height) / 2;
    return r;
}

void applyPositionStyle(platform::Layer& layer, const PositionStyle& style) {
    const auto superlayer = layer.superlayer();
    if (!superlayer) return;
    const platform::Rect frame = style.frameIn(superlayer->isGeometryFlipped(),
                                               superlayer->bounds().size, layer.bounds().size);
    if (frame == layer.frame()) return;
    platform::TransactionScope transaction;
    platform::Transaction::setDisableActions(true);
    layer.setFrame(frame);
}

}  // namespace gm::widgets
