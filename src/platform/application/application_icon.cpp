// SPDX-License-Identifier: MIT
#include "platform/application/application_icon.h"

#include <QApplication>
#include <QIcon>

#include "platform/graphics/image_qt.h"

namespace gm::platform {

// The icon theme's entry is preferred over the application's window icon; the chosen pixmap goes
// through a QImage, the form ImageAccess converts from.
Image applicationIconImage(int pixels) {
    QIcon icon = QIcon::fromTheme(QStringLiteral("glintmosaic"));
    if (icon.isNull()) icon = QApplication::windowIcon();
    if (icon.isNull()) return {};
    return ImageAccess::fromQImage(icon.pixmap(pixels).toImage());
}

}  // namespace gm::platform
