// SPDX-License-Identifier: MIT
#include "platform/views/view_snapshot.h"

#include <QImage>
#include <QPainter>
#include <cmath>

#include "platform/graphics/image_qt.h"
#include "platform/views/view_host.h"

namespace gm::platform {

Image snapshotView(const View& view, double scale) {
    QWidget* host = view.host();
    const QSize size = host->size();
    QImage image(static_cast<int>(std::lround(size.width() * scale)),
                 static_cast<int>(std::lround(size.height() * scale)),
                 QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return {};
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    host->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    image.setDevicePixelRatio(1);
    return ImageAccess::fromQImage(std::move(image));
}

bool writePng(const Image& image, const std::string& path) {
    return !image.isNull() &&
           ImageAccess::toQImage(image).save(QString::fromStdString(path), "PNG");
}

}  // namespace gm::platform
