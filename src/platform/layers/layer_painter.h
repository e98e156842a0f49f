// SPDX-License-Identifier: MIT
#pragma once

// Platform-internal: paints a layer tree with QPainter. Only code under src/platform includes it.

#include <QPainter>

#include "platform/layers/layer.h"

namespace gm::platform {

struct PaintContext {
    QPainter& painter;
    // The tree's coordinates grow upwards; images and text are turned upright when drawn.
    bool yUp = true;
    // Device pixels per point, for content drawn by code.
    double scale = 1;
    // The device pixels the hosting view covers. A widget painted as part of another (a child
    // widget, or a whole window rendered offscreen) is offset inside the device, so its own
    // size does not bound them.
    QRectF deviceArea;
};

// Paints `root` and its sublayers; the painter's coordinates are the hosting view's top-left
// origin, y-down, in points. `height` is the view's height in points.
void paintLayerTree(QPainter& painter, const Layer& root, double height, double scale,
                    Orientation orientation);
// Paints one layer and its sublayers; the painter is in the superlayer's coordinates.
void paintLayer(PaintContext& context, const Layer& layer);

// Draws the layer's shadow below everything else it draws (layer coordinates).
void paintShadow(PaintContext& context, const Layer& layer, const LayerState& s);
// The rect the layer's shadow covers (layer coordinates); empty without a shadow.
Rect shadowBounds(const Layer& layer, const LayerState& s);
// Draws `image` upright into `rect` (layer coordinates).
void drawImageUpright(PaintContext& context, const QImage& image, const QRectF& rect);

}  // namespace gm::platform
