// SPDX-License-Identifier: MIT
// The input half of View: default hooks pass events up the view chain to the window, and the
// drag-and-drop, cursor and tool-tip settings of the hosting widget.

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QUrl>

#include "platform/files/file_urls_qt.h"
#include "platform/geometry/pixels.h"
#include "platform/graphics/image_qt.h"
#include "platform/views/view.h"
#include "platform/views/view_hooks.h"
#include "platform/views/view_host.h"
#include "platform/windows/window.h"

namespace gm::platform {
namespace {

// One row per CursorShape, in its order.
constexpr Qt::CursorShape kCursors[] = {
    Qt::ArrowCursor, Qt::PointingHandCursor, Qt::OpenHandCursor, Qt::ClosedHandCursor,
    Qt::IBeamCursor, Qt::SizeHorCursor,      Qt::SizeVerCursor,  Qt::CrossCursor,
};

DragOperation fromQt(Qt::DropAction action) {
    switch (action) {
        case Qt::CopyAction:
            return DragOperation::copy;
        case Qt::MoveAction:
            return DragOperation::move;
        case Qt::LinkAction:
            return DragOperation::link;
        default:
            break;
    }
    return DragOperation::none;
}

}  // namespace

void View::forward(void (View::*hook)(const Event&), const Event& event) {
    if (auto parent = _superview.lock()) return (parent.get()->*hook)(event);
    forwardToWindow(event);
}

void View::forwardToWindow(const Event& event) {
    auto owner = _window.lock();
    if (!owner) return;
    switch (event.type) {
        case EventType::leftMouseDown:
            return owner->mouseDown(event);
        case EventType::leftMouseDragged:
            return owner->mouseDragged(event);
        case EventType::leftMouseUp:
            return owner->mouseUp(event);
        case EventType::keyDown:
            return owner->keyDown(event);
        case EventType::keyUp:
            return owner->keyUp(event);
        case EventType::magnify:
            return owner->magnifyWithEvent(event);
        default:
            return;
    }
}

ViewHook viewHookFor(EventType type) {
    // One hook per EventType, in its order.
    static constexpr ViewHook kHooks[] = {
        &View::mouseDown,      &View::mouseUp,          &View::mouseDragged,
        &View::rightMouseDown, &View::rightMouseUp,     &View::rightMouseDragged,
        &View::otherMouseDown, &View::otherMouseUp,     &View::otherMouseDragged,
        &View::mouseMoved,     &View::mouseEntered,     &View::mouseExited,
        &View::scrollWheel,    &View::keyDown,          &View::keyUp,
        &View::flagsChanged,   &View::magnifyWithEvent,
    };
    return kHooks[static_cast<int>(type)];
}

void View::handToNextResponder(const Event& event) {
    forward(viewHookFor(event.type), event);
}

void View::mouseDown(const Event& event) {
    forward(&View::mouseDown, event);
}
void View::mouseUp(const Event& event) {
    forward(&View::mouseUp, event);
}
void View::mouseDragged(const Event& event) {
    forward(&View::mouseDragged, event);
}
void View::mouseMoved(const Event& event) {
    forward(&View::mouseMoved, event);
}
void View::rightMouseDown(const Event& event) {
    forward(&View::rightMouseDown, event);
}
void View::rightMouseUp(const Event& event) {
    forward(&View::rightMouseUp, event);
}
void View::rightMouseDragged(const Event& event) {
    forward(&View::rightMouseDragged, event);
}
void View::otherMouseDown(const Event& event) {
    forward(&View::otherMouseDown, event);
}
void View::otherMouseUp(const Event& event) {
    forward(&View::otherMouseUp, event);
}
void View::otherMouseDragged(const Event& event) {
    forward(&View::otherMouseDragged, event);
}
void View::mouseEntered(const Event&) {}
void View::mouseExited(const Event&) {}
void View::scrollWheel(const Event& event) {
    forward(&View::scrollWheel, event);
}
void View::keyDown(const Event& event) {
    forward(&View::keyDown, event);
}
void View::keyUp(const Event& event) {
    forward(&View::keyUp, event);
}
void View::flagsChanged(const Event& event) {
    forward(&View::flagsChanged, event);
}
void View::magnifyWithEvent(const Event& event) {
    forward(&View::magnifyWithEvent, event);
}

void View::setAcceptsMouseMoved(bool accepts) {
    _acceptsMouseMoved = accepts;
    setOwnMouseTracking(accepts || !_trackingAreas.empty());
}

void View::setOwnMouseTracking(bool tracking) {
    // A view without a widget that wants no moves needs no widget for saying so.
    if (tracking || _host) host()->setTracksOwnMoves(tracking);
}

void View::setCursor(CursorShape shape) {
    host()->setCursor(kCursors[static_cast<int>(shape)]);
}

void View::setCursor(const Image& image, double scale, Point hotSpot) {
    if (image.isNull()) return setCursor(CursorShape::arrow);
    QPixmap pixmap = QPixmap::fromImage(ImageAccess::toQImage(image));
    pixmap.setDevicePixelRatio(scale > 0 ? scale : 1);
    host()->setCursor(QCursor(pixmap, toPixelFloor(hotSpot.x), toPixelFloor(hotSpot.y)));
}

void View::setToolTip(const std::string& text) {
    // Shown as plain text: escaped, inside a rich-text wrapper so the escapes are read back.
    if (text.empty() && !_host) return;
    host()->setToolTip(
        text.empty() ? QString() : "<qt>" + QString::fromStdString(text).toHtmlEscaped() + "</qt>");
}

void View::setAcceptsFileDrops(bool accepts) {
    if (accepts || _host) host()->setAcceptDrops(accepts);
}

DragOperation View::draggingEntered(const DragInfo&) {
    return DragOperation::none;
}

DragOperation View::draggingUpdated(const DragInfo& info) {
    return draggingEntered(info);
}

bool View::performDragOperation(const DragInfo&) {
    return false;
}

DragOperation View::beginDraggingFiles(const std::vector<std::string>& paths, const Image& image) {
    if (paths.empty()) return DragOperation::none;
    const QList<QUrl> urls = fileUrlsOfPaths(paths);
    if (urls.isEmpty()) return DragOperation::none;
    auto* mime = new QMimeData;
    mime->setUrls(urls);
    // The drag outlives this call: on X11 the receiver asks for the URLs only after the drop,
    // when exec has returned, and Qt lets the drag go once the receiver says it has finished (or
    // gives up on it). A drag on the stack took the URLs with it, so every drop arrived empty.
    // It hangs on the application, not on this view's widget, which may go while it runs.
    auto* drag = new QDrag(qApp);
    drag->setMimeData(mime);
    if (!image.isNull()) drag->setPixmap(QPixmap::fromImage(ImageAccess::toQImage(image)));
    return fromQt(drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction));
}

}  // namespace gm::platform
