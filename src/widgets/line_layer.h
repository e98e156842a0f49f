// SPDX-License-Identifier: MIT
#pragma once

// A thin separator: a layer filled with one colour, `width` points thick, placed and stretched
// inside its superlayer by a position style, and placed again when the superlayer is resized.
// Main thread only; make it with LineLayer::make.

#include <memory>
#include <optional>

#include "platform/layers/layer.h"
#include "widgets/position_style.h"

namespace gm::widgets {

class LineLayer : public platform::Layer {
  public:
    // Pins and thickness are stored; nothing is placed before addTo.
    static std::shared_ptr<LineLayer> make(std::optional<double> left, std::optional<double> right,
                                           std::optional<double> top, std::optional<double> bottom,
                                           double width, platform::Color color);

    // Takes effect at the next layout.
    double width = 1;
    const std::optional<PositionStyle>& positionStyle() const { return _positionStyle; }
    // Lays the line out at once, also for the same value.
    void setPositionStyle(std::optional<PositionStyle> style);

    void addTo(platform::Layer& layer);
    // A width x width square at its origin, then placed by the position style.
    void layout();

    void resizeWithOldSuperlayerSize(platform::Size oldSize) override;

  private:
    std::optional<PositionStyle> _positionStyle;
};

}  // namespace gm::widgets
