// SPDX-License-Identifier: MIT
#include "widgets/icon_layer.h"

#include <algorithm>

namespace gm::widgets {

using platform::Rect;
using platform::Size;

// Draws an icon into a layer, over a filled circle when a background colour is set. Setters store
// the new value and ask for a redraw, which reaches draw through the drawer installed here.
// Placement is separate: a position style is applied when set and after each superlayer resize.
IconLayer::IconLayer(icons::IconRef icon, Colors colors, std::optional<platform::Color> bgColor,
                     Size size)
    : _icon(std::move(icon)), _colors(std::move(colors)), _bgColor(bgColor) {
    setFrame({frame().origin, size});
    setDrawer([this](platform::DrawingContext& context) { draw(context); });
}

void IconLayer::setIcon(icons::IconRef icon) {
    if (icon == _icon) return;
    _icon = std::move(icon);
    setNeedsDisplay();
}

void IconLayer::setColors(Colors colors) {
    _colors = std::move(colors);
    setNeedsDisplay();
}

void IconLayer::setBgColor(std::optional<platform::Color> color) {
    _bgColor = color;
    setNeedsDisplay();
}

void IconLayer::setPositionStyle(std::optional<PositionStyle> style) {
    _positionStyle = style;
    if (_positionStyle) applyPositionStyle(*this, *_positionStyle);
}

void IconLayer::resizeWithOldSuperlayerSize(Size oldSize) {
    Layer::resizeWithOldSuperlayerSize(oldSize);
    // Runs after the base call so that the style decides the final frame.
    if (_positionStyle) applyPositionStyle(*this, *_positionStyle);
}

Rect IconLayer::iconBox(Size b, bool circle) {
    Rect r{0, 0, b.width, b.height};
    if (!circle) return r;
    const double d = std::min(b.width, b.height);
    // The inset is a fifth of the diameter up to 4 points: 10 gives 2, while 20 and above give 4.
    const double m = std::min(4.0, 0.2 * d);
    if (b.width != d) {
        r.size.width = b.width - 2 * m;  // wider than tall
    } else {
        // Squares come here too: 24 x 24 gives a box of 24 x 16 at (0, 4), while 40 x 24 gives 32
        // x 24 at (4, 0).
        r.size.height = b.height - 2 * m;
    }
    r.origin = {(b.width - r.width()) / 2, (b.height - r.height()) / 2};
    return r;
}

void IconLayer::draw(platform::DrawingContext& context) {
    ++_drawCount;
    const Size b = bounds().size;
    // Icons are drawn in a space whose y grows downwards; a y-up context keeps device y up.
    if (context.ctm().d > 0) context.concat({1, 0, 0, -1, 0, b.height});
    if (_bgColor) {
        const double d = std::min(b.width, b.height);
        // Keeps the circle's fill colour from reaching the icon.
        context.saveGState();
        context.setFillColor(*_bgColor);
        context.fillEllipse({(b.width - d) / 2, (b.height - d) / 2, d, d});
        context.restoreGState();
    }
    if (!_icon) return;
    const Rect box = iconBox(b, _bgColor.has_value());
    _icon->draw(context, 0, _colors, box.x(), box.y(), box.width(), box.height());
}

}  // namespace gm::widgets
