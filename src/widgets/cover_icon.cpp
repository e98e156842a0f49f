// SPDX-License-Identifier: MIT
#include "widgets/cover_icon.h"

#include "widgets/position_style.h"

namespace gm::widgets {
namespace {

constexpr platform::Size kIconSize{30, 30};

// A layer that keeps itself centred in its superlayer.
class CentredIconLayer : public platform::Layer {
  public:
    void resizeWithOldSuperlayerSize(platform::Size oldSize) override {
        Layer::resizeWithOldSuperlayerSize(oldSize);
        applyPositionStyle(*this, PositionStyle::centered(true));
    }
};

}  // namespace

void addCoverIcon(platform::Layer& coverLayer, const icons::IconRef& icon) {
    auto layer = std::make_shared<CentredIconLayer>();
    layer->setFrame({{}, kIconSize});
    if (auto image = icon->image(kIconSize)) {
        layer->setContents(image->image);
        layer->setContentsScale(image->scale);
    }
    coverLayer.addSublayer(layer);
    applyPositionStyle(*layer, PositionStyle::centered(true));
}

}  // namespace gm::widgets
