// SPDX-License-Identifier: MIT
// Shadows of layers: the rounded bounds filled in the shadow colour, blurred by three box passes
// (close to a Gaussian), kept per layer until its size, corners, radius, scale or colour change.

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "platform/graphics/drawing_context_qt.h"
#include "platform/graphics/image_qt.h"
#include "platform/layers/layer_painter.h"

namespace gm::platform {

struct LayerShadowAccess {
    static const Layer::Shadow& shadow(const Layer& layer) { return layer._shadow; }
    static Layer::ShadowPicture& picture(const Layer& layer) { return layer._shadowPicture; }
};

namespace {

// One box pass along rows (or columns) of the alpha channel; `reach` pixels each side.
void boxPass(QImage& image, int reach, bool alongRows) {
    const int length = alongRows ? image.width() : image.height();
    const int lines = alongRows ? image.height() : image.width();
    std::vector<int> source(static_cast<std::size_t>(length));
    for (int line = 0; line < lines; ++line) {
        auto at = [&](int i) -> QRgb& {
            const int x = alongRows ? i : line, y = alongRows ? line : i;
            return reinterpret_cast<QRgb*>(image.scanLine(y))[x];
        };
        for (int i = 0; i < length; ++i) source[i] = qAlpha(at(i));
        int sum = 0;
        for (int i = -reach; i <= reach; ++i) sum += i >= 0 && i < length ? source[i] : 0;
        const int width = 2 * reach + 1;
        for (int i = 0; i < length; ++i) {
            const int alpha = sum / width;
            at(i) = qRgba(0, 0, 0, alpha);
            const int leaving = i - reach, entering = i + reach + 1;
            if (leaving >= 0) sum -= source[leaving];
            if (entering < length) sum += source[entering];
        }
    }
}

// The shape in the shadow colour, blurred, with `pad` pixels around it on each side.
QImage blurredShape(Size size, double cornerRadius, double radius, double scale, Color color,
                    int pad) {
    const QSize pixels(static_cast<int>(std::ceil(size.width * scale)) + 2 * pad,
                       static_cast<int>(std::ceil(size.height * scale)) + 2 * pad);
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        const QRectF shape(pad, pad, size.width * scale, size.height * scale);
        const double r = std::min({cornerRadius * scale, shape.width() / 2, shape.height() / 2});
        path.addRoundedRect(shape, r, r);
        p.fillPath(path, Qt::black);
    }
    const int reach = std::max(1, static_cast<int>(std::lround(radius * scale / 2)));
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(image, reach, true);
        boxPass(image, reach, false);
    }
    QPainter tint(&image);
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(image.rect(), toQColor(color));
    return image;
}

int padFor(double radius, double scale) {
    return static_cast<int>(std::ceil(radius * scale * 1.5)) + 1;
}

}  // namespace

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
        picture = {ImageAccess::fromQImage(blurredShape(s.bounds.size, s.cornerRadius,
                                                        shadow.radius, scale, *shadow.color,
                                                        padFor(shadow.radius, scale))),
                   s.bounds.size,
                   s.cornerRadius,
                   shadow.radius,
                   scale,
                   *shadow.color};
    }
    const double pad = padFor(shadow.radius, scale) / scale;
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
