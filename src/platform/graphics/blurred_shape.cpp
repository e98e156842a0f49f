// SPDX-License-Identifier: MIT
// Soft shadow pictures: the shape filled, its alpha blurred by three box passes each way, then
// tinted.

#include "platform/graphics/blurred_shape.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/graphics/drawing_context_qt.h"
#include "platform/graphics/image_qt.h"

namespace gm::platform {

namespace {

// One box pass along rows (or columns) of the alpha channel; `reach` pixels each side.
void boxPass(QImage& image, int reach, bool alongRows) {
    // One loop serves both directions: length counts the pixels along a line, lines the rows or
    // columns to go through.
    const int length = alongRows ? image.width() : image.height();
    const int lines = alongRows ? image.height() : image.width();
    std::vector<int> source(static_cast<std::size_t>(length));
    for (int line = 0; line < lines; ++line) {
        auto at = [&](int i) -> QRgb& {
            const int x = alongRows ? i : line, y = alongRows ? line : i;
            return reinterpret_cast<QRgb*>(image.scanLine(y))[x];
        };
        // The pass writes in place while the running sum still subtracts alphas behind the current
        // pixel, so it has to work from an untouched copy.
        for (int i = 0; i < length; ++i) source[i] = qAlpha(at(i));
        int sum = 0;
        // The window around pixel 0. Pixels outside the image count as transparent.
        for (int i = -reach; i <= reach; ++i) sum += i >= 0 && i < length ? source[i] : 0;
        const int width = 2 * reach + 1;
        for (int i = 0; i < length; ++i) {
            // Divided by the full window even at the ends. With reach 1 and alphas 0, 255, 255,
            // pixel 0 gets 255 / 3 = 85 and pixel 1 gets 510 / 3 = 170.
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
    // Rounded up so that a fractional size keeps its last, partly covered pixel: 10.5 pixels with
    // a pad of 4 gives 19.
    const QSize pixels(static_cast<int>(std::ceil(size.width * scale)) + 2 * pad,
                       static_cast<int>(std::ceil(size.height * scale)) + 2 * pad);
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has ended before the passes write to the
        // pixels directly.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        const QRectF shape(pad, pad, size.width * scale, size.height * scale);
        const double r = std::min({cornerRadius * scale, shape.width() / 2, shape.height() / 2});
        path.addRoundedRect(shape, r, r);
        p.fillPath(path, Qt::black);
    }
    // Three passes spread the shape by three times the reach, which the pad must hold: radius 8 at
    // scale 2 gives reach 8, a spread of 24 and a pad of 25.
    const int reach = std::max(1, static_cast<int>(std::lround(radius * scale / 2)));
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(image, reach, true);
        boxPass(image, reach, false);
    }
    QPainter tint(&image);
    // SourceIn replaces the black with the colour, weighted by the blurred alpha, so the colour's
    // own alpha thins the shadow further.
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(image.rect(), toQColor(color));
    return image;
}

}  // namespace

int blurPad(double radius, double scale) {
    return static_cast<int>(std::ceil(radius * scale * 1.5)) + 1;
}

BlurredShape blurredRoundedRect(Size size, double cornerRadius, double radius, double scale,
                                Color color) {
    // The pad is returned with the picture because the shape starts that many pixels in from its
    // corner.
    const int pad = blurPad(radius, scale);
    return {ImageAccess::fromQImage(blurredShape(size, cornerRadius, radius, scale, color, pad)),
            pad};
}

}  // namespace gm::platform
