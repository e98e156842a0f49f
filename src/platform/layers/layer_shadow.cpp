// SPDX-License-Identifier: MIT
// Shadows of layers: the rounded bounds filled in the shadow colour and blurred, kept per layer
// until its size, corners, radius, scale or colour change.

#include <QPainter>

#include "platform/graphics/blurred_shape.h"
#include "platform/graphics/drawing_context_qt.h"
#include "platform/graphics/image_qt.h"
#include "platform/layers/layer_painter.h"

namespace gm::platform {

struct LayerShadowAccess {
    static const Layer::Shadow& shadow(const Layer& layer) { return layer._shadow; }
    static Layer::ShadowPicture& picture(const Layer& layer) { return layer._shadowPicture; }
};

Rect shadowBounds(const Layer& layer, const LayerState& s) {
    const auto& shadow = LayerShadowAccess::shadow(layer);
    if (shadow.opacity <= 0 || !shadow.color || s.bounds.isEmpty()) return {};
    // Three box passes reach three times the box's half width: 1.5 radius, plus a pixel.
    const double reach = shadow.radius * 1.5 + 1;
    return s.bounds.offsetBy(shadow.offset.width, shadow.offset.height).insetBy(-reach, -reach);
}

void paintShadow(PaintContext& context, const Layer& layer, const LayerState& s) {
    const auto& shadow = LayerShadowAccess::shadow(layer);
    if (shadow.opacity <= 0 || !shadow.color || shadow.color->alpha <= 0) return;
    if (s.bounds.isEmpty()) return;
    auto& picture = LayerShadowAccess::picture(layer);
    const double scale = context.scale;
    if (picture.image.isNull() || picture.size != s.bounds.size ||
        picture.cornerRadius != s.cornerRadius || picture.radius != shadow.radius ||
        picture.scale != scale || picture.color != *shadow.color) {
        picture = {
            blurredRoundedRect(s.bounds.size, s.cornerRadius, shadow.radius, scale, *shadow.color)
                .image,
            s.bounds.size,
            s.cornerRadius,
            shadow.radius,
            scale,
            *shadow.color};
    }
    const double pad = blurPad(shadow.radius, scale) / scale;
    const QRectF area(s.bounds.x() + shadow.offset.width - pad,
                      s.bounds.y() + shadow.offset.height - pad, s.bounds.width() + 2 * pad,
                      s.bounds.height() + 2 * pad);
    auto& p = context.painter;
    p.save();
    p.setOpacity(p.opacity() * shadow.opacity);
    drawImageUpright(context, ImageAccess::toQImage(picture.image), area);
    p.restore();
}

}  // namespace gm::platform
