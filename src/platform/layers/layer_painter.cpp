// SPDX-License-Identifier: MIT
#include "platform/layers/layer_painter.h"

#include <QPainterPath>
#include <algorithm>

#include "platform/geometry/pixels.h"
#include "platform/graphics/drawing_context_qt.h"
#include "platform/graphics/image_qt.h"
#include "platform/graphics/path_qt.h"
#include "platform/layers/layer_renderer.h"

namespace gm::platform {
namespace {

QRectF toQRect(const Rect& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}

QPainterPath roundedRect(const QRectF& rect, double radius) {
    QPainterPath path;
    radius = std::min({radius, rect.width() / 2, rect.height() / 2});
    if (radius > 0) {
        path.addRoundedRect(rect, radius, radius);
    } else {
        path.addRect(rect);
    }
    return path;
}

// Offsets from the bounds' left and visual top, and the size, of the contents image.
QRectF placeVisually(ContentsGravity gravity, QSizeF box, QSizeF image) {
    const double fit = std::min(box.width() / image.width(), box.height() / image.height());
    const double fill = std::max(box.width() / image.width(), box.height() / image.height());
    auto centred = [&](QSizeF s) {
        return QRectF((box.width() - s.width()) / 2, (box.height() - s.height()) / 2, s.width(),
                      s.height());
    };
    const double right = box.width() - image.width(), bottom = box.height() - image.height();
    const double midX = right / 2, midY = bottom / 2;
    switch (gravity) {
        case ContentsGravity::resize:
            return {0, 0, box.width(), box.height()};
        case ContentsGravity::resizeAspect:
            return centred(image * fit);
        case ContentsGravity::resizeAspectFill:
            return centred(image * fill);
        case ContentsGravity::center:
            return {QPointF(midX, midY), image};
        case ContentsGravity::top:
            return {QPointF(midX, 0), image};
        case ContentsGravity::bottom:
            return {QPointF(midX, bottom), image};
        case ContentsGravity::left:
            return {QPointF(0, midY), image};
        case ContentsGravity::right:
            return {QPointF(right, midY), image};
        case ContentsGravity::topLeft:
            return {QPointF(0, 0), image};
        case ContentsGravity::topRight:
            return {QPointF(right, 0), image};
        case ContentsGravity::bottomLeft:
            return {QPointF(0, bottom), image};
        case ContentsGravity::bottomRight:
            return {QPointF(right, bottom), image};
    }
    return {0, 0, box.width(), box.height()};
}

// Where an image of `points` goes inside the bounds by the layer's gravity, in the layer's
// coordinates.
QRectF placeInBounds(const PaintContext& context, const Layer& layer, const QRectF& bounds,
                     QSizeF points) {
    QRectF placed = placeVisually(layer.contentsGravity(), bounds.size(), points);
    const double top =
        context.yUp ? bounds.bottom() - placed.y() - placed.height() : bounds.top() + placed.y();
    placed.moveTo(bounds.left() + placed.x(), top);
    return placed;
}

// The contents image repeated over the pattern area, cut to the bounds. A brush lets the
// rasteriser fill only the pixels being painted, however large the area.
void paintContentsPattern(PaintContext& context, const Layer& layer, const QImage& tile,
                          const QRectF& bounds, Size area) {
    if (!(area.width > 0 && area.height > 0)) return;
    const QRectF placed = placeInBounds(context, layer, bounds,
                                        QSizeF(area.width, area.height) / layer.contentsScale());
    const QRectF shown = placed & bounds;
    if (shown.isEmpty()) return;
    // Points per contents pixel, across and down; the tile's first row lies at the visual top.
    const double across = placed.width() / area.width, down = placed.height() / area.height;
    QBrush brush(tile);
    brush.setTransform(context.yUp ? QTransform(across, 0, 0, -down, placed.left(), placed.bottom())
                                   : QTransform(across, 0, 0, down, placed.left(), placed.top()));
    context.painter.fillRect(shown, brush);
}

void paintContents(PaintContext& context, const Layer& layer, const QRectF& bounds) {
    const QImage& image = ImageAccess::toQImage(layer.contents());
    if (image.isNull() || bounds.isEmpty()) return;
    if (const auto& area = layer.contentsPatternArea()) {
        paintContentsPattern(context, layer, image, bounds, *area);
        return;
    }
    const QSizeF points = QSizeF(image.size()) / layer.contentsScale();
    drawImageUpright(context, image, placeInBounds(context, layer, bounds, points));
}

void paintDrawnContent(PaintContext& context, const Layer& layer, const Rect& bounds) {
    if (bounds.isEmpty()) return;
    const auto orientation = context.yUp ? Orientation::yUp : Orientation::flipped;
    const Image& drawn = drawnContentOf(layer, bounds.size, context.scale, orientation);
    if (drawn.isNull()) return;
    drawImageUpright(context, ImageAccess::toQImage(drawn), toQRect(bounds));
}

void paintBorder(PaintContext& context, const LayerState& s, const QRectF& bounds) {
    if (s.borderWidth <= 0 || !s.borderColor || s.borderColor->alpha <= 0) return;
    const double half = s.borderWidth / 2;
    QPen pen(toQColor(*s.borderColor), s.borderWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    context.painter.strokePath(roundedRect(bounds.adjusted(half, half, -half, -half),
                                           std::max(0.0, s.cornerRadius - half)),
                               pen);
}

QTransform toSuperlayer(const LayerState& s) {
    const Point anchor{s.bounds.x() + s.anchorPoint.x * s.bounds.width(),
                       s.bounds.y() + s.anchorPoint.y * s.bounds.height()};
    return toQTransform(AffineTransform::translation(-anchor.x, -anchor.y)
                            .concat(s.transform)
                            .concat(AffineTransform::translation(s.position.x, s.position.y)));
}

}  // namespace

void drawImageUpright(PaintContext& context, const QImage& image, const QRectF& rect) {
    auto& p = context.painter;
    if (!context.yUp) {
        p.drawImage(rect, image);
        return;
    }
    p.save();
    p.translate(rect.left(), rect.bottom());
    p.scale(1, -1);
    p.drawImage(QRectF(0, 0, rect.width(), rect.height()), image);
    p.restore();
}

namespace {

// Everything a layer draws, in its own coordinates: background, contents, drawn content, own
// content and sublayers (clipped when it masks to its bounds), then the border on top.
void paintBody(PaintContext& context, const Layer& layer, const LayerState& s) {
    auto& p = context.painter;
    const QRectF bounds = toQRect(s.bounds);
    const QPainterPath shape = roundedRect(bounds, s.cornerRadius);
    paintShadow(context, layer, s);
    if (s.backgroundColor && s.backgroundColor->alpha > 0) {
        p.fillPath(shape, toQColor(*s.backgroundColor));
    }
    p.save();
    if (layer.masksToBounds()) p.setClipPath(shape, Qt::IntersectClip);
    paintContents(context, layer, bounds);
    paintDrawnContent(context, layer, s.bounds);
    layer.paintOwnContent(context);
    for (const Layer* sublayer : layer.sublayersInDrawingOrder()) paintLayer(context, *sublayer);
    p.restore();
    paintBorder(context, s, bounds);
}

// Device pixels that the layer and its sublayers may cover under the device transform `device`
// of its superlayer.
QRectF subtreeDeviceBounds(const Layer& layer, const LayerState& s, const QTransform& device) {
    const QTransform own = toSuperlayer(s) * device;
    QRectF area = own.mapRect(toQRect(layer.paintBounds(s.bounds)));
    if (const Rect shadow = shadowBounds(layer, s); !shadow.isEmpty()) {
        area |= own.mapRect(toQRect(shadow));
    }
    if (layer.masksToBounds()) return area;
    for (const Layer* sublayer : layer.sublayersInDrawingOrder()) {
        if (!sublayer->isHidden()) {
            area |= subtreeDeviceBounds(*sublayer, sublayer->presentation(), own);
        }
    }
    return area;
}

// A translucent layer with sublayers fades as one picture: it is painted opaque into a scratch
// image of the device pixels it covers, which is then drawn at the layer's opacity, so that its
// overlapping parts do not show through each other.
void paintGroup(PaintContext& context, const Layer& layer, const LayerState& s) {
    auto& p = context.painter;
    QRectF area = subtreeDeviceBounds(layer, s, p.deviceTransform());
    area &= context.deviceArea;
    if (p.hasClipping()) area &= p.deviceTransform().mapRect(p.clipBoundingRect());
    const QRect pixels = area.toAlignedRect();
    if (pixels.isEmpty()) return;
    QImage group(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    group.fill(Qt::transparent);
    {
        QPainter groupPainter(&group);
        groupPainter.setRenderHints(p.renderHints());
        groupPainter.setTransform(toSuperlayer(s) * p.deviceTransform() *
                                  QTransform::fromTranslate(-pixels.x(), -pixels.y()));
        PaintContext groupContext{groupPainter, context.yUp, context.scale,
                                  QRectF(QPointF(0, 0), QSizeF(group.size()))};
        paintBody(groupContext, layer, s);
    }
    p.save();
    // Draw in device pixels. A widget painted inside another is offset by the paint system
    // below the world transform: undo only what lies between the world and the device.
    p.setWorldTransform(p.deviceTransform().inverted() * p.worldTransform());
    p.setOpacity(p.opacity() * s.opacity);
    p.drawImage(QRectF(pixels), group);
    p.restore();
}

}  // namespace

void paintLayer(PaintContext& context, const Layer& layer) {
    if (layer.isHidden()) return;
    const LayerState s = layer.presentation();
    if (s.opacity <= 0) return;
    // A layer wholly outside the pixels being painted costs nothing: a spinner's repaint over a
    // large picture does not walk the picture's tiles through the rasteriser.
    if (!subtreeDeviceBounds(layer, s, context.painter.deviceTransform())
             .intersects(context.deviceArea)) {
        return;
    }
    if (s.opacity < 1 && !layer.sublayers().empty()) return paintGroup(context, layer, s);
    auto& p = context.painter;
    p.save();
    p.setTransform(toSuperlayer(s), true);
    p.setOpacity(p.opacity() * s.opacity);
    paintBody(context, layer, s);
    p.restore();
}

void paintLayerTree(QPainter& painter, const Layer& root, double height, double scale,
                    Orientation orientation, const QRectF* dirty) {
    const bool flipped = orientation == Orientation::flipped;
    const QPaintDevice* device = painter.device();
    QRectF deviceArea = painter.deviceTransform().mapRect(QRectF(0, 0, device->width(), height));
    if (dirty) deviceArea &= painter.deviceTransform().mapRect(*dirty);
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                           QPainter::TextAntialiasing);
    if (!flipped) {
        // Layer geometry is y-up from the view's bottom-left.
        painter.translate(0, height);
        painter.scale(1, -1);
    }
    PaintContext context{painter, !flipped, scale, deviceArea};
    paintLayer(context, root);
    painter.restore();
}

Image renderLayerTree(const Layer& root, Size size, double scale, Orientation orientation) {
    const int width = toPixelCeil(size.width * scale);
    const int height = toPixelCeil(size.height * scale);
    if (width <= 0 || height <= 0) return {};
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.scale(scale, scale);
        paintLayerTree(painter, root, size.height, scale, orientation);
    }
    return ImageAccess::fromQImage(std::move(image));
}

}  // namespace gm::platform
