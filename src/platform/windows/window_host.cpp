// SPDX-License-Identifier: MIT
#include "platform/windows/window_host.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

#include "platform/views/event_monitor.h"
#include "platform/views/view_host.h"
#include "platform/views/xcb_window_tree.h"
#include "platform/windows/keyboard_return.h"
#include "platform/windows/screen_coordinates.h"

namespace gm::platform {
namespace {

// Pixels along each edge that resize the window instead of reaching its views.
constexpr double kEdgeWidth = 5;
// How far along the sides from the top and the bottom corners a press takes the corner.
constexpr double kTopCorner = 12;
constexpr double kBottomCorner = 15;

Qt::CursorShape cursorFor(Qt::Edges edges) {
    const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
    if (horizontal && vertical) {
        const bool falling =
            edges == (Qt::TopEdge | Qt::LeftEdge) || edges == (Qt::BottomEdge | Qt::RightEdge);
        return falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    }
    return horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor;
}

}  // namespace

Rect mainScreenQtGeometry() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return {0, 0, 0, 0};
    const QRect g = screen->geometry();
    return {double(g.x()), double(g.y()), double(g.width()), double(g.height())};
}

Window::Host::Host(Window& owner) : window(owner) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_DeleteOnClose, false);
    qApp->installEventFilter(this);
    QObject::connect(qApp, &QApplication::focusChanged, this,
                     [this](QWidget* old, QWidget* now) { keepFocusInScope(old, now); });
}

Window::Host::~Host() {
    if (_edgeCursor) QGuiApplication::restoreOverrideCursor();
}

namespace {

std::function<void(Window&)>& willCloseObserver() {
    static std::function<void(Window&)> observer;
    return observer;
}

}  // namespace

void Window::setWillCloseObserver(std::function<void(Window&)> observer) {
    willCloseObserver() = std::move(observer);
}

bool Window::Host::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) window.activeChanged(true);
    if (event->type() == QEvent::WindowDeactivate) window.activeChanged(false);
    return QWidget::event(event);
}

void Window::Host::closeEvent(QCloseEvent* event) {
    // Those told of the close may let the window go: it lives until this handler returns.
    const auto self = window.weak_from_this().lock();
    auto delegate = window.delegate();
    if (!closingWithoutAsking && delegate && !delegate->windowShouldClose(window)) {
        event->ignore();
        return;
    }
    closingWithoutAsking = false;
    // A press activates the window and its release may close it before the application hears
    // that the keyboard came here: the X server is asked too.
    const bool heldKeyboard = window.isKeyWindow() || holdsServerFocus(*this);
    if (delegate) delegate->windowWillClose(window);
    if (const auto& observer = willCloseObserver()) observer(window);
    event->accept();
    if (heldKeyboard) returnKeyboard({});
}

void Window::Host::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) window.windowStateChanged();
}

void Window::Host::resizeEvent(QResizeEvent*) {
    window.frameChangedByUser(false, true);
}

void Window::Host::moveEvent(QMoveEvent*) {
    window.frameChangedByUser(true, false);
}

// Events that reach the window itself (no view has the focus, or none is under the pointer)
// pass the local monitors too.
void Window::Host::deliver(const Event& event) {
    const auto delivered = EventMonitors::filter(event);
    if (!delivered) return;
    switch (delivered->type) {
        case EventType::keyDown:
            return window.keyDown(*delivered);
        case EventType::keyUp:
            return window.keyUp(*delivered);
        case EventType::leftMouseDown:
            return window.mouseDown(*delivered);
        default:
            return;
    }
}

void Window::Host::keyPressEvent(QKeyEvent* event) {
    deliver(keyEventFromQt(*event, *this, EventType::keyDown));
}

void Window::Host::keyReleaseEvent(QKeyEvent* event) {
    deliver(keyEventFromQt(*event, *this, EventType::keyUp));
}

void Window::Host::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    deliver(mouseEventFromQt(*event, *this, EventType::leftMouseDown, countClick(*event)));
}

// An edge strip near a corner takes both edges: the corner zones reach 12 points from the top
// corners and 15 from the bottom ones along each side, as the picture windows' live-resize rules
// count them.
Qt::Edges Window::Host::edgesAt(QPointF global) const {
    Qt::Edges edges;
    if (!window.isResizable() || isMaximized() || isFullScreen()) return edges;
    const QRectF r = frameGeometry();
    if (!r.contains(global)) return edges;
    const double x = global.x() - r.left();
    const double y = global.y() - r.top();
    const bool left = x < kEdgeWidth;
    const bool right = x >= r.width() - kEdgeWidth;
    const bool top = y < kEdgeWidth;
    const bool bottom = y >= r.height() - kEdgeWidth;
    if (left) edges |= Qt::LeftEdge;
    if (right) edges |= Qt::RightEdge;
    if (top) edges |= Qt::TopEdge;
    if (bottom) edges |= Qt::BottomEdge;
    const bool nearTop = y < kTopCorner;
    const bool nearBottom = !nearTop && y > r.height() - kBottomCorner;
    if ((left || right) && nearTop) edges |= Qt::TopEdge;
    if ((left || right) && nearBottom) edges |= Qt::BottomEdge;
    const double corner = top ? kTopCorner : kBottomCorner;
    if ((top || bottom) && x < corner) edges |= Qt::LeftEdge;
    if ((top || bottom) && x > r.width() - corner) edges |= Qt::RightEdge;
    return edges;
}

Point Window::Host::screenPoint(QPointF global) {
    return screenRectFromQt({global.x(), global.y(), 0, 0}, mainScreenQtGeometry()).origin;
}

// The drag of an edge after its press: every move resizes, the release (or a move without the
// button, when the release went elsewhere) ends it. None of it reaches the views.
bool Window::Host::continueLiveResize(QMouseEvent& mouse) {
    const auto self = window.weak_from_this().lock();  // the delegate may let the window go
    const Point at = screenPoint(mouse.globalPosition());
    switch (mouse.type()) {
        case QEvent::MouseMove:
            if (mouse.buttons() & Qt::LeftButton) {
                window.dragLiveResize(at);
            } else {
                window.endLiveResize();
            }
            return true;
        case QEvent::MouseButtonRelease:
            if (mouse.button() != Qt::LeftButton) return true;
            window.dragLiveResize(at);
            window.endLiveResize();
            return true;
        default:
            return true;
    }
}

// Sees the input of every widget of this window before it does: presses on the edges start a
// live resize, and the pointer shows the resize cursor over them. Where the program places its
// windows (X11) it resizes the window itself, asking its delegate for each size, with or without
// a window manager; elsewhere the window system takes the drag.
bool Window::Host::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress &&
        type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick) {
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != this) return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (window.inLiveResize()) return continueLiveResize(*mouse);
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress) return false;
    const Qt::Edges edges = mouse->buttons() == Qt::NoButton || type == QEvent::MouseButtonPress
                                ? edgesAt(mouse->globalPosition())
                                : Qt::Edges();
    if (type == QEvent::MouseMove) {
        if (edges && !_edgeCursor) QGuiApplication::setOverrideCursor(cursorFor(edges));
        if (edges && _edgeCursor) QGuiApplication::changeOverrideCursor(cursorFor(edges));
        if (!edges && _edgeCursor) QGuiApplication::restoreOverrideCursor();
        _edgeCursor = bool(edges);
        return false;
    }
    if (!edges || mouse->button() != Qt::LeftButton || windowHandle() == nullptr) return false;
    if (!supportsPlacement()) return windowHandle()->startSystemResize(edges);
    window.startLiveResize(int(edges), screenPoint(mouse->globalPosition()));
    return true;
}

}  // namespace gm::platform
