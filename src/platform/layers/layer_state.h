// SPDX-License-Identifier: MIT
#pragma once

// The animatable values of a layer, as one plain record, and the table of properties that a
// timed transaction can animate. Value types: any thread.

#include <optional>

#include "platform/geometry/geometry.h"
#include "platform/graphics/color.h"

namespace gm::platform {

// Geometry is in the superlayer's coordinates (position) or the layer's own (bounds), in points,
// y-up unless the hosting view is flipped.
struct LayerState {
    Point position;
    Rect bounds;
    Point anchorPoint{0.5, 0.5};  // unit coordinates of the bounds; transforms turn about it
    AffineTransform transform;
    double opacity = 1;
    std::optional<Color> backgroundColor;
    std::optional<Color> borderColor;
    double borderWidth = 0;
    double cornerRadius = 0;
    friend bool operator==(const LayerState&, const LayerState&) = default;
};

// The properties a transaction animates; each has one row in the interpolation table.
enum class LayerProperty {
    position,
    bounds,
    anchorPoint,
    transform,
    opacity,
    backgroundColor,
    borderColor,
    borderWidth,
    cornerRadius,
};

// Writes into `out` the property's value at fraction `t` (0 to 1) of the way from `from` to `to`.
void interpolateLayerProperty(LayerProperty property, LayerState& out, const LayerState& from,
                              const LayerState& to, double t);

}  // namespace gm::platform
