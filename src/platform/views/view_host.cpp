// SPDX-License-Identifier: MIT
#include "platform/views/view_host.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QUrl>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "platform/dispatch/dispatch.h"
#include "platform/files/file_urls_qt.h"
#include "platform/geometry/pixels.h"
#include "platform/layers/layer_painter.h"
#include "platform/views/event_monitor.h"
#include "platform/views/key_codes.h"
#include "platform/views/view_hooks.h"

namespace gm::platform {
namespace {

// The event types of one mouse button: down, up and dragged.
struct ButtonTypes {
    EventType down, up, dragged;
};

ButtonTypes typesFor(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton:
            return {EventType::leftMouseDown, EventType::leftMouseUp, EventType::leftMouseDragged};
        case Qt::RightButton:
            return {EventType::rightMouseDown, EventType::rightMouseUp,
                    EventType::rightMouseDragged};
        default:
            break;
    }
    return {EventType::otherMouseDown, EventType::otherMouseUp, EventType::otherMouseDragged};
}

// The button a drag is made with: left before right before the others.
Qt::MouseButton dragButton(Qt::MouseButtons buttons) {
    if (buttons.testFlag(Qt::LeftButton)) return Qt::LeftButton;
    if (buttons.testFlag(Qt::RightButton)) return Qt::RightButton;
    return Qt::MiddleButton;
}

Qt::DropAction toQt(DragOperation operation) {
    switch (operation) {
        case DragOperation::copy:
            return Qt::CopyAction;
        case DragOperation::move:
            return Qt::MoveAction;
        case DragOperation::link:
            return Qt::LinkAction;
        case DragOperation::none:
            break;
    }
    return Qt::IgnoreAction;
}

}  // namespace

QRect pixelRect(double left, double top, double width, double height) {
    const int x0 = toPixel(left);
    const int y0 = toPixel(top);
    const int x1 = toPixel(left + width);
    const int y1 = toPixel(top + height);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

View::Host::Host(View& owner) : view(owner) {
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // Menus open on the right release: a right press raises no context-menu event, here or
    // in the widgets above.
    setContextMenuPolicy(Qt::PreventContextMenu);
    // Qt posts every new widget a request to polish it, which showing it does anyway. Left
    // queued, each request costs a walk over the whole queue when its widget goes: a table of
    // thousands of cells freed before the loop ran paid that walk thousands of times.
    QCoreApplication::removePostedEvents(this, QEvent::PolishRequest);
}

void View::Host::setTracksOwnMoves(bool tracks) {
    _tracksOwnMoves = tracks;
    setMouseTracking(_tracksOwnMoves || _tracksForSubviews);
}

void View::Host::setTracksForSubviews(bool tracks) {
    if (tracks == _tracksForSubviews) return;
    _tracksForSubviews = tracks;
    setMouseTracking(_tracksOwnMoves || _tracksForSubviews);
}

void View::Host::paintEvent(QPaintEvent* event) {
    lastPaintArea = 0;
    for (const QRect& r : event->region()) lastPaintArea += double(r.width()) * r.height();
    view.viewWillDraw();
    QPainter painter(this);
    const auto orientation = view.isFlipped() ? Orientation::flipped : Orientation::yUp;
    // Only the layers that reach the region being painted are drawn.
    const QRectF dirty = event->rect();
    paintLayerTree(painter, *view.layer(), height(), devicePixelRatioF(), orientation, &dirty);
    paintHostless(painter, view, dirty);
}

// Draws the subviews of `parent` that have no widgets, each clipped to the pixels its widget
// would cover, as a widget would draw them; the painter is at the parent's top-left, y-down.
void View::Host::paintHostless(QPainter& painter, const View& parent, const QRectF& dirty) const {
    const double parentHeight = pixelRect(0, 0, 0, parent._frame.height()).height();
    for (const auto& subview : parent._subviews) {
        const View& s = *subview;
        if (s._host || s._hidden) continue;
        const Rect& f = s._frame;
        const double top = parent.isFlipped() ? f.minY() : parentHeight - f.maxY();
        const QRectF area = pixelRect(f.minX(), top, f.width(), f.height());
        const QRectF visible = dirty & area;
        if (visible.isEmpty()) continue;
        subview->viewWillDraw();
        painter.save();
        painter.translate(area.topLeft());
        painter.setClipRect(QRectF(QPointF(), area.size()), Qt::IntersectClip);
        const QRectF local = visible.translated(-area.topLeft());
        const auto orientation = s.isFlipped() ? Orientation::flipped : Orientation::yUp;
        paintLayerTree(painter, *s.layer(), area.height(), devicePixelRatioF(), orientation,
                       &local);
        paintHostless(painter, s, local);
        painter.restore();
    }
}

View& View::Host::targetAt(QPointF position) const {
    const Point local{position.x(), view.isFlipped() ? position.y() : height() - position.y()};
    return *view.hostlessViewAt(local);
}

View& View::Host::pressTarget() const {
    auto target = _pressTarget.lock();
    // A view taken away since the press passes the rest of the click to this one.
    return target && target->isDescendantOf(&view) ? *target : view;
}

void View::Host::arriveAt(QPointF position) {
    View& target = targetAt(position);
    if (&target == &view) return _arrivedAt.reset();
    if (_arrivedAt.lock().get() == &target) return;
    _arrivedAt = target.weak_from_this();
    target.pointerArriving();
}

InputHold::InputHold(View& view) {
    for (auto held = view.weak_from_this().lock(); held; held = held->superview()) {
        _views.push_back(held);
    }
}

InputHold::~InputHold() {
    const bool last = std::any_of(_views.begin(), _views.end(),
                                  [](const auto& view) { return view.use_count() == 1; });
    if (last) mainAsync([views = std::move(_views)] {});
}

void deliverToView(View& view, const Event& event) {
    // Local monitors see every event first and may change or swallow it.
    const auto delivered = EventMonitors::filter(event);
    if (!delivered) return;
    (view.*viewHookFor(delivered->type))(*delivered);
}

void View::Host::press(QMouseEvent* event) {
    pressClickCount = countClick(*event);
    const auto types = typesFor(event->button());
    View& target = targetAt(event->position());
    const InputHold hold(target);
    _pressTarget = target.weak_from_this();
    deliverToView(target, mouseEventFromQt(*event, *this, types.down, pressClickCount));
    event->accept();
}

void View::Host::mousePressEvent(QMouseEvent* event) {
    press(event);
}

// Qt reports a second quick press as a double click; it is a press like any other here.
void View::Host::mouseDoubleClickEvent(QMouseEvent* event) {
    press(event);
}

void View::Host::mouseReleaseEvent(QMouseEvent* event) {
    const auto types = typesFor(event->button());
    View& target = pressTarget();
    const InputHold hold(target);
    deliverToView(target, mouseEventFromQt(*event, *this, types.up, pressClickCount));
    event->accept();
}

void View::Host::mouseMoveEvent(QMouseEvent* event) {
    const InputHold hold(pressTarget());
    if (event->buttons() == Qt::NoButton && _tracksForSubviews) {
        arriveAt(event->position());
        // Moves asked for the subviews alone are none of this view's business; the local
        // monitors see them all the same (a window watches the pointer over its title bar).
        if (!_tracksOwnMoves) {
            EventMonitors::filter(mouseEventFromQt(*event, *this, EventType::mouseMoved, 0));
            return event->accept();
        }
    }
    const Event moved =
        event->buttons() == Qt::NoButton
            ? mouseEventFromQt(*event, *this, EventType::mouseMoved, 0)
            : mouseEventFromQt(*event, *this, typesFor(dragButton(event->buttons())).dragged,
                               pressClickCount);
    view.trackPointer(view.convertPointFromView(moved.locationInWindow, nullptr), moved);
    // Views that only track areas hear of moves inside those areas, from trackPointer; the
    // local monitors see every move all the same.
    if (moved.type != EventType::mouseMoved) {
        deliverToView(pressTarget(), moved);
    } else if (view.acceptsMouseMoved()) {
        deliverToView(view, moved);
    } else {
        EventMonitors::filter(moved);
    }
    event->accept();
}

void View::Host::enterEvent(QEnterEvent* event) {
    const InputHold hold(view);
    view.pointerArriving();
    if (_tracksForSubviews) arriveAt(event->position());
    const Event entered = crossingEvent(*this, EventType::mouseMoved, event->position());
    view.trackPointer(view.convertPointFromView(entered.locationInWindow, nullptr), entered);
}

void View::Host::leaveEvent(QEvent*) {
    const InputHold hold(view);
    _arrivedAt.reset();
    view.trackPointer(std::nullopt,
                      crossingEvent(*this, EventType::mouseExited, mapFromGlobal(QCursor::pos())));
}

void View::Host::wheelEvent(QWheelEvent* event) {
    View& target = targetAt(event->position());
    const InputHold hold(target);
    deliverToView(target, scrollEventFromQt(*event, *this));
    event->accept();
}

bool View::Host::event(QEvent* event) {
    if (event->type() != QEvent::NativeGesture) return QWidget::event(event);
    // A pinch comes as a begin, zoom steps and an end; the steps are the magnify events. The
    // begin and end are taken here too, so that no widget beneath sees a part of the gesture.
    const auto* gesture = static_cast<QNativeGestureEvent*>(event);
    switch (gesture->gestureType()) {
        case Qt::ZoomNativeGesture: {
            View& target = targetAt(mapFromGlobal(gesture->globalPosition()));
            const InputHold hold(target);
            deliverToView(target, magnifyEventFromQt(*gesture, *this));
            break;
        }
        case Qt::BeginNativeGesture:
        case Qt::EndNativeGesture:
            break;
        default:
            return QWidget::event(event);
    }
    event->accept();
    return true;
}

void View::Host::keyPressEvent(QKeyEvent* event) {
    const InputHold hold(view);
    deliverToView(view, keyEventFromQt(*event, *this, EventType::keyDown));
    event->accept();
}

void View::Host::keyReleaseEvent(QKeyEvent* event) {
    const InputHold hold(view);
    deliverToView(view, keyEventFromQt(*event, *this, EventType::keyUp));
    event->accept();
}

void View::Host::focusInEvent(QFocusEvent*) {
    view.becomeFirstResponder();
}

void View::Host::focusOutEvent(QFocusEvent*) {
    view.resignFirstResponder();
}

DragInfo View::Host::dragInfo(const QDropEvent* event) const {
    DragInfo info;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (auto path = pathOfFileUrl(url)) info.paths.push_back(std::move(*path));
    }
    const QPointF p = event->position();
    info.location = view.convertPointFromView(windowLocation(*this, p), nullptr);
    info.modifierFlags = modifierFlagsFromQt(event->modifiers());
    return info;
}

void View::Host::dragEnterEvent(QDragEnterEvent* event) {
    const DragInfo info = dragInfo(event);
    const auto operation = info.paths.empty() ? DragOperation::none : view.draggingEntered(info);
    if (operation == DragOperation::none) return event->ignore();
    event->setDropAction(toQt(operation));
    event->accept();
}

void View::Host::dragMoveEvent(QDragMoveEvent* event) {
    const auto operation = view.draggingUpdated(dragInfo(event));
    if (operation == DragOperation::none) return event->ignore();
    event->setDropAction(toQt(operation));
    event->accept();
}

void View::Host::dragLeaveEvent(QDragLeaveEvent*) {
    view.draggingExited();
}

void View::Host::dropEvent(QDropEvent* event) {
    if (view.performDragOperation(dragInfo(event))) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

}  // namespace gm::platform
