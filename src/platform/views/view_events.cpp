// SPDX-License-Identifier: MIT
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QStyleHints>
#include <QWheelEvent>

#include "platform/views/click_counter.h"
#include "platform/views/key_codes.h"
#include "platform/views/view_host.h"

namespace gm::platform {
namespace {

int buttonNumber(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton:
            return 0;
        case Qt::RightButton:
            return 1;
        case Qt::MiddleButton:
            return 2;
        default:
            break;
    }
    return 3;
}

Event baseEvent(const QInputEvent& event, EventType type) {
    Event out;
    out.type = type;
    out.timestamp = static_cast<double>(event.timestamp()) / 1000.0;
    out.modifierFlags = modifierFlagsFromQt(event.modifiers());
    return out;
}

}  // namespace

// The widget whose coordinates are the "window" of the host's view tree: the top-level widget
// for a window's content, or the root view's own widget when the tree is lent to something
// that places it (a row of icons inside a menu), so that the tree's coordinate conversions and
// the event locations agree.
namespace {
const QWidget& viewTreeTop(const QWidget& host) {
    const auto* viewHost = dynamic_cast<const View::Host*>(&host);
    if (viewHost == nullptr) return *host.window();
    const View* root = &viewHost->view;
    while (auto parent = root->superview()) root = parent.get();
    if (root->window() || !root->hasHost()) return *host.window();
    return *root->host();
}
}  // namespace

Point windowLocation(const QWidget& host, QPointF position) {
    const QWidget& top = viewTreeTop(host);
    const QPointF inTop = host.mapTo(&top, position);
    return {inTop.x(), top.height() - inTop.y()};
}

int countClick(const QMouseEvent& event) {
    // Qt's own double-click detection is not used: the program counts presses itself.
    static ClickCounter counter(QGuiApplication::styleHints()->mouseDoubleClickInterval() / 1000.0,
                                QGuiApplication::styleHints()->mouseDoubleClickDistance());
    const QPointF global = event.globalPosition();
    return counter.press(buttonNumber(event.button()),
                         static_cast<double>(event.timestamp()) / 1000.0, {global.x(), global.y()});
}

Event mouseEventFromQt(const QMouseEvent& event, const QWidget& host, EventType type,
                       int clickCount) {
    Event out = baseEvent(event, type);
    out.locationInWindow = windowLocation(host, event.position());
    out.clickCount = clickCount;
    out.buttonNumber = buttonNumber(event.button());
    return out;
}

Event crossingEvent(const QWidget& host, EventType type, QPointF position) {
    Event out;
    out.type = type;
    out.locationInWindow = windowLocation(host, position);
    out.modifierFlags = modifierFlagsFromQt(QGuiApplication::keyboardModifiers());
    return out;
}

Event scrollEventFromQt(const QWheelEvent& event, const QWidget& host) {
    Event out = baseEvent(event, EventType::scrollWheel);
    out.locationInWindow = windowLocation(host, event.position());
    // A wheel notch is 120 eighths of a degree and scrolls one line.
    out.deltaX = event.angleDelta().x() / 120.0;
    out.deltaY = event.angleDelta().y() / 120.0;
    out.hasPreciseScrollingDeltas = !event.pixelDelta().isNull();
    out.scrollingDeltaX = out.hasPreciseScrollingDeltas ? event.pixelDelta().x() : out.deltaX;
    out.scrollingDeltaY = out.hasPreciseScrollingDeltas ? event.pixelDelta().y() : out.deltaY;
    // Qt reports momentum as its own phase and one end after it; Linux reports no momentum.
    switch (event.phase()) {
        case Qt::ScrollBegin:
            out.phase = ScrollPhase::began;
            break;
        case Qt::ScrollUpdate:
            out.phase = ScrollPhase::changed;
            break;
        case Qt::ScrollMomentum:
            out.momentumPhase = ScrollPhase::changed;
            break;
        case Qt::ScrollEnd:
            out.phase = ScrollPhase::ended;
            break;
        case Qt::NoScrollPhase:
            break;
    }
    return out;
}

Event magnifyEventFromQt(const QNativeGestureEvent& event, const QWidget& host) {
    Event out = baseEvent(event, EventType::magnify);
    // The gesture reaches the widget under its place on screen with the window's position:
    // the widget's own is read from the screen's.
    out.locationInWindow = windowLocation(host, host.mapFromGlobal(event.globalPosition()));
    out.magnification = event.value();
    out.phase = ScrollPhase::changed;
    return out;
}

Event keyEventFromQt(const QKeyEvent& event, const QWidget& host, EventType type) {
    Event out = baseEvent(event, type);
    out.locationInWindow = windowLocation(host, host.mapFromGlobal(QCursor::pos()));
    out.keyCode = keyCodeForQtKey(event.key(), event.modifiers());
    out.characters = event.text().toStdString();
    // The text without modifiers other than Shift: Qt names letter keys in upper case.
    const int key = event.key();
    if (key >= 0x20 && key < 0x7f) {
        const QString text(QChar(static_cast<char16_t>(key)));
        const bool shifted = event.modifiers().testFlag(Qt::ShiftModifier);
        out.charactersIgnoringModifiers = (shifted ? text : text.toLower()).toStdString();
    } else {
        out.charactersIgnoringModifiers = out.characters;
    }
    out.shortcutCharacters =
        shortcutCharacters(event.key(), event.modifiers(), event.text()).toStdString();
    out.isARepeat = event.isAutoRepeat();
    return out;
}

}  // namespace gm::platform
