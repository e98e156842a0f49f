// SPDX-License-Identifier: MIT
// The application-wide half of the local monitors: input that reaches widgets other than the
// program's views and windows (text fields, labels, dialogs) passes the monitors too. Views
// and windows run the monitors themselves, with the events they build, except for the plain
// moves that Qt throws away over a view that does not track the pointer.

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include "platform/views/event_monitor.h"
#include "platform/views/view_host.h"
#include "platform/windows/window_host.h"

namespace gm::platform {
namespace {

std::optional<EventType> mouseType(const QMouseEvent& event) {
    const bool right = event.button() == Qt::RightButton;
    switch (event.type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return right ? EventType::rightMouseDown : EventType::leftMouseDown;
        case QEvent::MouseButtonRelease:
            return right ? EventType::rightMouseUp : EventType::leftMouseUp;
        case QEvent::MouseMove:
            if (event.buttons() == Qt::NoButton) return EventType::mouseMoved;
            return event.buttons().testFlag(Qt::LeftButton) ? EventType::leftMouseDragged
                                                            : EventType::rightMouseDragged;
        default:
            break;
    }
    return std::nullopt;
}

std::optional<Event> eventFor(const QWidget& widget, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove: {
            const auto& mouse = *static_cast<QMouseEvent*>(event);
            if (auto type = mouseType(mouse)) return mouseEventFromQt(mouse, widget, *type, 1);
            return std::nullopt;
        }
        case QEvent::Wheel:
            return scrollEventFromQt(*static_cast<QWheelEvent*>(event), widget);
        case QEvent::KeyPress:
            return keyEventFromQt(*static_cast<QKeyEvent*>(event), widget, EventType::keyDown);
        case QEvent::KeyRelease:
            return keyEventFromQt(*static_cast<QKeyEvent*>(event), widget, EventType::keyUp);
        default:
            break;
    }
    return std::nullopt;
}

// A key that reaches a menu (a context menu, a text menu, a pop-up button's list) is the
// menu's alone: no monitor sees it, also when the menu has closed on it already (a list closes
// on the shortcut check that Qt sends ahead of the key itself).
bool reachesMenu(const QWidget& widget, const QEvent& event) {
    const auto type = event.type();
    return (type == QEvent::KeyPress || type == QEvent::KeyRelease) &&
           widget.window()->windowType() == Qt::Popup;
}

class MonitorFilter : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* target, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(target);
        if (!widget || dynamic_cast<Window::Host*>(widget) || reachesMenu(*widget, *event)) {
            return false;
        }
        if (dynamic_cast<View::Host*>(widget)) return untrackedMove(*widget, event);
        const auto built = eventFor(*widget, event);
        // Another widget's event cannot be replaced: a monitor may only let it pass or eat it.
        return built && !EventMonitors::filter(*built);
    }

  private:
    // Qt throws away a plain move over a view's widget that does not track the pointer, after
    // the application's filters: the monitors see it here, as they see every move.
    static bool untrackedMove(const QWidget& widget, QEvent* event) {
        if (event->type() != QEvent::MouseMove || widget.hasMouseTracking()) return false;
        const auto& mouse = *static_cast<QMouseEvent*>(event);
        if (mouse.buttons() != Qt::NoButton) return false;
        EventMonitors::filter(mouseEventFromQt(mouse, widget, EventType::mouseMoved, 0));
        return false;
    }
};

}  // namespace

void installApplicationMonitorFilter() {
    static QObject* filter = nullptr;
    if (filter || !qApp) return;
    filter = new MonitorFilter(qApp);
    qApp->installEventFilter(filter);
}

}  // namespace gm::platform
