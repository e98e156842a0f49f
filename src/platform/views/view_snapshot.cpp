// SPDX-License-Identifier: MIT
#include "platform/views/view_snapshot.h"

#include <QPainter>
#include <cmath>

#include "platform/geometry/pixels.h"
#include "platform/graphics/image_qt.h"
#include "platform/views/view_host.h"

namespace gm::platform {

// Qt draws the view's hosting widget and its children into a premultiplied ARGB image. The result
// is a null image when the widget has no area or the scale is not positive.
Image renderView(const View& view, double scale) {
    auto* widget = static_cast<QWidget*>(view.host());
    const QSize size = widget->size();
    if (size.isEmpty() || scale <= 0) return {};
    // A 100 x 50 widget at scale 2 gets 200 x 100 pixels; the device pixel ratio of 2 lets the
    // widget still paint in its own 100 x 50 coordinates.
    QImage image(toPixel(size.width() * scale), toPixel(size.height() * scale),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image is changed and moved away.
        QPainter painter(&image);
        widget->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    image.setDevicePixelRatio(1);
    return ImageAccess::fromQImage(std::move(image));
}

struct ViewCanvas::State {
    QWidget* widget;
    QImage image;
};

ViewCanvas::ViewCanvas(const View& view)
    : _state(std::make_unique<State>(State{static_cast<QWidget*>(view.host()), QImage()})) {}

ViewCanvas::~ViewCanvas() = default;

void ViewCanvas::paint() {
    QImage& image = _state->image;
    // Allocates only on the first paint or after a resize.
    if (image.size() != _state->widget->size())
        image = QImage(_state->widget->size(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return;
    // The kept image still holds the previous frame, which would show through wherever the view
    // draws nothing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    _state->widget->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
}

Image ViewCanvas::image() const {
    return ImageAccess::fromQImage(_state->image);
}

}  // namespace gm::platform
