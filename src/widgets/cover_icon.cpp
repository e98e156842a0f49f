// SPDX-License-Identifier: MIT
#include "widgets/cover_icon.h"

#include "widgets/icon_layer.h"

namespace gm::widgets {

// Adds a fixed-size icon layer to the cover and gives it a centred position style once it has a
// parent layer.
void addCoverIcon(platform::Layer& coverLayer, const icons::IconRef& icon) {
    auto layer =
        std::make_shared<IconLayer>(icon, std::nullopt, std::nullopt, platform::Size{30, 30});
    coverLayer.addSublayer(layer);
    layer->setPositionStyle(PositionStyle::centered(true));
}

}  // namespace gm::widgets
