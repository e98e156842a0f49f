// SPDX-License-Identifier: MIT
#include "widgets/line_layer.h"

namespace gm::widgets {

// Builds a line from pins and a thickness, then recomputes its frame from them whenever it is
// added, restyled or its superlayer resizes. Each of these paths ends in layout(), which needs a
// superlayer for the pins to count.
std::shared_ptr<LineLayer> LineLayer::make(std::optional<double> left, std::optional<double> right,
                                           std::optional<double> top, std::optional<double> bottom,
                                           double width, platform::Color color) {
    auto line = std::make_shared<LineLayer>();
    line->setBackgroundColor(color);
    line->_positionStyle = PositionStyle{left, right, top, bottom, false, false};
    line->width = width;
    return line;
}

void LineLayer::setPositionStyle(std::optional<PositionStyle> style) {
    _positionStyle = std::move(style);
    layout();
}

void LineLayer::addTo(platform::Layer& layer) {
    layer.addSublayer(shared_from_this());
    layout();
}

void LineLayer::layout() {
    // Resetting to a square first stops an earlier stretch from being read back as the layer's own
    // size.
    setFrame({frame().origin, {width, width}});
    if (_positionStyle) applyPositionStyle(*this, *_positionStyle);
}

void LineLayer::resizeWithOldSuperlayerSize(platform::Size oldSize) {
    Layer::resizeWithOldSuperlayerSize(oldSize);
    layout();
}

}  // namespace gm::widgets
