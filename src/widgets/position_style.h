// SPDX-License-Identifier: MIT
#pragma once

// Places a layer inside its superlayer by pins to the superlayer's visual edges and by
// centring. A plain value; applying it touches layers and runs on the main thread only.

#include <optional>

#include "platform/geometry/geometry.h"
#include "platform/layers/layer.h"

namespace gm::widgets {

struct PositionStyle {
    std::optional<double> left{};
    std::optional<double> right{};
    std::optional<double> top{};  // the visual top, whatever the superlayer's geometry
    std::optional<double> bottom{};
    bool xCenter = false;
    bool yCenter = false;

    // No pins; centred on both axes, or on neither.
    static PositionStyle centered(bool center) { return {{}, {}, {}, {}, center, center}; }
    static PositionStyle vertical(std::optional<double> top, std::optional<double> bottom,
                                  bool xCenter) {
        return {{}, {}, top, bottom, xCenter, false};
    }

    // The frame (superlayer coordinates, points) of a layer of `layerSize` in a superlayer of
    // `superSize`. Centring uses the layer's own size and overrides a pin's position on its
    // axis while keeping a size stretched by two pins.
    platform::Rect frameIn(bool flipped, platform::Size superSize, platform::Size layerSize) const;

    friend bool operator==(const PositionStyle&, const PositionStyle&) = default;
};

// Gives the layer its frame in its current superlayer, without animation, and only when the
// frame changes. A layer without a superlayer keeps its frame.
void applyPositionStyle(platform::Layer& layer, const PositionStyle& style);

}  // namespace gm::widgets
