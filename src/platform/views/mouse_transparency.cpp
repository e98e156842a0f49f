// SPDX-License-Identifier: MIT
#include "platform/views/mouse_transparency.h"

#include <QRegion>

#include "platform/views/view_host.h"

namespace gm::platform {

void setIgnoresMouseEvents(View& view, bool ignores) {
    view.host()->setAttribute(Qt::WA_TransparentForMouseEvents, ignores);
}

void setMouseHoles(View& view, const std::vector<Rect>& holes) {
    QWidget* widget = view.host();
    if (holes.empty()) return widget->clearMask();
    // Unbounded to the right and below, so that a view that grows takes the mouse in its new
    // parts; the holes are measured from the view's top.
    QRegion region(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const double height = view.bounds().height();
    for (const Rect& hole : holes) {
        const double top = view.isFlipped() ? hole.minY() : height - hole.maxY();
        region -= pixelRect(hole.minX(), top, hole.width(), hole.height());
    }
    widget->setMask(region);
}

bool ignoresMouseEvents(const View& view) {
    return view.host()->testAttribute(Qt::WA_TransparentForMouseEvents);
}

}  // namespace gm::platform
