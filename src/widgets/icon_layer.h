// SPDX-License-Identifier: MIT
#pragma once

// A layer that shows one vector icon in given colours, optionally on a filled circle, and
// keeps itself placed in its superlayer by an optional position style. It draws again only
// when its icon instance or its colours are assigned. Main thread only; make it with
// std::make_shared.

#include <optional>
#include <vector>

#include "icons/icons.h"
#include "platform/layers/layer.h"
#include "widgets/position_style.h"

namespace gm::widgets {

class IconLayer : public platform::Layer {
  public:
    using Colors = icons::Icons::Colors;

    // Sized `size` (points) at the current origin, with its content drawn before it is shown.
    IconLayer(icons::IconRef icon, Colors colors, std::optional<platform::Color> bgColor,
              platform::Size size);

    const icons::IconRef& icon() const { return _icon; }
    // Draws again only for another instance (none to an icon and back counts).
    void setIcon(icons::IconRef icon);
    const Colors& colors() const { return _colors; }
    void setColors(Colors colors);  // always draws again
    const std::optional<platform::Color>& bgColor() const { return _bgColor; }
    void setBgColor(std::optional<platform::Color> color);  // always draws again
    const std::optional<PositionStyle>& positionStyle() const { return _positionStyle; }
    // A style places the layer at once and again at every superlayer resize; none leaves it.
    void setPositionStyle(std::optional<PositionStyle> style);

    void resizeWithOldSuperlayerSize(platform::Size oldSize) override;

    // The box the icon is fitted into, in a layer of `bounds` size (y down from the top):
    // the bounds, or with a circle the bounds less an inset of min(4, 0.2 d) across the
    // circle's diameter d.
    static platform::Rect iconBox(platform::Size bounds, bool circle);
    // How many times the content was drawn (the icon rasterised).
    int drawCount() const { return _drawCount; }

  private:
    void draw(platform::DrawingContext& context);

    icons::IconRef _icon;
    Colors _colors;
    std::optional<platform::Color> _bgColor;
    std::optional<PositionStyle> _positionStyle;
    int _drawCount = 0;
};

}  // namespace gm::widgets
