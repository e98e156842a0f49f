// SPDX-License-Identifier: MIT
#include "support/pointer_driver.h"

#include <QtTest/qtestkeyboard.h>
#include <QtTest/qtestmouse.h>
#include <QApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QKeySequence>
#include <QMenu>
#include <QNativeGestureEvent>
#include <QPointer>
#include <QPointingDevice>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include "platform/views/key_codes.h"
#include "platform/views/view.h"
#include "platform/views/view_host.h"
#include "platform/windows/window.h"
#include "platform/windows/window_host.h"

namespace gm::testing {
namespace {

// Apart by more than any double-click interval; within a double click, well inside one.
constexpr unsigned long kBetweenClicks = 2000;
constexpr unsigned long kWithinClick = 40;

Qt::MouseButton toQt(MouseButton button) {
    switch (button) {
        case MouseButton::right:
            return Qt::RightButton;
        case MouseButton::middle:
            return Qt::MiddleButton;
        case MouseButton::left:
            break;
    }
    return Qt::LeftButton;
}

// Events are handed to a QWindow, so the point is mapped from the widget to its top-level widget.
// A top-level widget with no native window yet gives a null surface, which the sending functions
// skip.
Spot spotOn(const QWidget& widget, QPointF local) {
    const QWidget* top = widget.window();
    QWindow* surface = top->windowHandle();
    const QPointF p = widget.mapTo(top, local);
    return {surface, p.x(), p.y()};
}

// Needs a non-null surface; the callers check that first.
QPointF globalOf(const Spot& spot) {
    return spot.surface->mapToGlobal(QPointF(spot.x, spot.y));
}

// `state` holds the buttons down after the event: a press includes its own button, a release
// leaves it out. Pending events are processed before returning, so the caller sees the effect.
void sendMouse(const Spot& spot, Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
               Qt::KeyboardModifiers modifiers, unsigned long time) {
    if (spot.surface == nullptr) return;
    const QPointF local(spot.x, spot.y);
    qt_handleMouseEvent(spot.surface, local, globalOf(spot), state, button, type, modifiers,
                        static_cast<int>(time));
    QApplication::processEvents();
}

// An open popup takes the keyboard ahead of the focused window, so it is asked first; the fallback
// serves when there is neither.
QWindow* keyboardSurface(QWindow* fallback) {
    if (QWidget* popUp = QApplication::activePopupWidget()) return popUp->windowHandle();
    if (QWindow* focused = QGuiApplication::focusWindow()) return focused;
    return fallback;
}

// The text a key press carries. Qt's letter codes are the upper-case characters, so Key_A (0x41)
// gives "a", or "A" with Shift. Shortcuts and keys outside printable ASCII, other than Return and
// Enter, carry none.
QString textOf(int key, Qt::KeyboardModifiers modifiers) {
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return {};
    if (key == Qt::Key_Return || key == Qt::Key_Enter) return QStringLiteral("\r");
    if (key < 0x20 || key >= 0x7f) return {};
    const QString text(QChar(static_cast<char16_t>(key)));
    return modifiers & Qt::ShiftModifier ? text : text.toLower();
}

void sendKey(QWindow* surface, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    if (surface == nullptr) return;
    // The press may take its surface away (Esc closing a menu): the release then goes where
    // the keyboard is, as a real one does.
    const QPointer<QWindow> pressed = surface;
    qt_handleKeyEvent(surface, QEvent::KeyPress, key, modifiers, text);
    QApplication::processEvents();
    // The QPointer is null once the press has destroyed the window. If nothing else has the
    // keyboard either, the release is dropped.
    QWindow* released = pressed ? pressed.data() : keyboardSurface(nullptr);
    if (released != nullptr) qt_handleKeyEvent(released, QEvent::KeyRelease, key, modifiers, text);
    QApplication::processEvents();
}

}  // namespace

// Window points count y up from the bottom and Qt counts it down from the top: in a host 300 high,
// y = 20 becomes 280. The window must have its host widget.
Spot at(const platform::Window& window, platform::Point point) {
    const QWidget& host = *window.host();
    return spotOn(host, {point.x, host.height() - point.y});
}

// Without a point, the centre of the view's bounds is used. The root of the view's tree must have
// a host widget.
Spot at(const platform::View& view, std::optional<platform::Point> point) {
    const platform::Rect b = view.bounds();
    const platform::Point p = point.value_or(platform::Point{b.midX(), b.midY()});
    // Up to the root of the view tree, whose widget is the tree's "window" (a window's content
    // fills its window; a row lent to a menu is placed by the menu).
    const platform::Point inRoot = view.convertPointToView(p, nullptr);
    const platform::View* root = &view;
    while (auto parent = root->superview()) root = parent.get();
    const platform::Rect f = root->frame();
    const QWidget& host = *root->host();
    // Takes off the root frame's origin, then flips y: with a frame starting at y = 10 and 200
    // high, an inRoot.y of 60 becomes 200 - 50 = 150.
    return spotOn(host, {inRoot.x - f.minX(), f.height() - (inRoot.y - f.minY())});
}

// Looks just in the active popup, and the title must equal the action's whole text, including any
// mnemonic ampersand. The first match wins; no menu or no match gives an empty Spot.
Spot atMenuItem(std::string_view title) {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) return {};
    const QString wanted = QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size()));
    for (QAction* action : menu->actions()) {
        if (action->text() != wanted) continue;
        return spotOn(*menu, menu->actionGeometry(action).center());
    }
    return {};
}

bool popUpMenuOpen() {
    return QApplication::activePopupWidget() != nullptr;
}

// Event times come from this counter and not from real time, so whether two presses make a double
// click depends on the gaps chosen here, however slow the machine is.
unsigned long PointerDriver::next(unsigned long gap) {
    _clock += gap;
    return _clock;
}

// The long gap before each press keeps it from pairing with an earlier one as a double click.
void PointerDriver::press(const Spot& spot, MouseButton button, platform::ModifierFlags modifiers) {
    sendMouse(spot, toQt(button), toQt(button), QEvent::MouseButtonPress,
              platform::qtModifiersFromFlags(modifiers), next(kBetweenClicks));
}

void PointerDriver::release(const Spot& spot, MouseButton button,
                            platform::ModifierFlags modifiers) {
    sendMouse(spot, Qt::NoButton, toQt(button), QEvent::MouseButtonRelease,
              platform::qtModifiersFromFlags(modifiers), next(kWithinClick));
}

void PointerDriver::move(const Spot& spot, std::optional<MouseButton> held) {
    const Qt::MouseButtons state = held ? Qt::MouseButtons(toQt(*held)) : Qt::NoButton;
    sendMouse(spot, state, Qt::NoButton, QEvent::MouseMove, Qt::NoModifier, next(kWithinClick));
}

// Moves the real cursor too, for code that asks QCursor where the pointer is, and then sends the
// move event.
void PointerDriver::warp(const Spot& spot) {
    if (spot.surface == nullptr) return;
    QCursor::setPos(spot.surface->screen(), globalOf(spot).toPoint());
    move(spot);
}

void PointerDriver::click(const Spot& spot, MouseButton button, platform::ModifierFlags modifiers) {
    move(spot);
    press(spot, button, modifiers);
    release(spot, button, modifiers);
}

// The second press bypasses press(), whose long gap would make it a separate click. From a clock
// of 0 the presses fall at 2040 and 2120, 80 ms apart.
void PointerDriver::doubleClick(const Spot& spot) {
    click(spot);
    sendMouse(spot, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, Qt::NoModifier,
              next(kWithinClick));
    release(spot);
}

// The moves all go to the first spot's surface, so both spots should lie on the same one. From x =
// 10 to 50 in 4 steps they land on 20, 30, 40 and 50; at least one step is made, which also avoids
// a division by zero.
void PointerDriver::drag(const Spot& from, const Spot& to, int steps) {
    move(from);
    press(from);
    steps = std::max(steps, 1);
    for (int i = 1; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        move({from.surface, from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t},
             MouseButton::left);
    }
    release(to);
}

// Drags along a path on the screen with the real cursor, for a drag that may move the window
// itself. Unlike drag(), it takes an offset and not a target spot.
void PointerDriver::handDrag(const Spot& from, double dx, double dy, int steps) {
    if (from.surface == nullptr) return;
    const QPointF start = globalOf(from);
    QCursor::setPos(from.surface->screen(), start.toPoint());
    press(from);
    Spot now = from;
    steps = std::max(steps, 1);
    for (int i = 1; i <= steps; ++i) {
        const QPoint global = (start + QPointF(dx, dy) * i / steps).toPoint();
        QCursor::setPos(from.surface->screen(), global);
        // Mapped afresh at each step, because the window may have moved since the last one: if it
        // follows the pointer exactly, the local point stays the same while the global one
        // advances.
        const QPointF local = now.surface->mapFromGlobal(QPointF(global));
        now = {now.surface, local.x(), local.y()};
        move(now, MouseButton::left);
    }
    release(now);
}

void PointerDriver::wheel(const Spot& spot, double notchesX, double notchesY) {
    if (spot.surface == nullptr) return;
    // Qt counts 120 units to a wheel notch, so half a notch is 60. The pixel delta stays empty and
    // there is no scroll phase, as with a plain mouse wheel.
    const QPoint angle(static_cast<int>(notchesX * 120), static_cast<int>(notchesY * 120));
    QWheelEvent event(QPointF(spot.x, spot.y), globalOf(spot), QPoint(), angle, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    event.setTimestamp(next(kWithinClick));
    QCoreApplication::sendEvent(spot.surface, &event);
    QApplication::processEvents();
}

void PointerDriver::touchpadScroll(const Spot& spot, double dx, double dy) {
    if (spot.surface == nullptr) return;
    // Fractions are cut towards zero, so a delta of 0.9 scrolls nothing. The pixel delta and the
    // ScrollUpdate phase are what tell this from a wheel notch.
    const QPoint pixels(static_cast<int>(dx), static_cast<int>(dy));
    QWheelEvent event(QPointF(spot.x, spot.y), globalOf(spot), pixels, pixels, Qt::NoButton,
                      Qt::NoModifier, Qt::ScrollUpdate, false);
    event.setTimestamp(next(kWithinClick));
    QCoreApplication::sendEvent(spot.surface, &event);
    QApplication::processEvents();
}

void PointerDriver::pinch(const Spot& spot, double magnification, int steps) {
    if (spot.surface == nullptr || steps < 1) return;
    // Owned by the application: a device outliving it crashes the process as it exits.
    static const QPointingDevice* const touchpad = new QPointingDevice(
        "driven touchpad", 4711, QInputDevice::DeviceType::TouchPad,
        QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 5, 0, QString(),
        QPointingDeviceUniqueId(), QCoreApplication::instance());
    // Separate pinches lie apart as separate clicks do; the steps of one follow closely.
    const auto send = [&](Qt::NativeGestureType type, double value) {
        const QPointF local(spot.x, spot.y);
        QNativeGestureEvent event(type, touchpad, 2, local, local, globalOf(spot), value, {});
        event.setTimestamp(next(type == Qt::BeginNativeGesture ? kBetweenClicks : kWithinClick));
        QCoreApplication::sendEvent(spot.surface, &event);
        QApplication::processEvents();
    };
    send(Qt::BeginNativeGesture, 0);
    // The steps share the magnification evenly: 0.5 in 5 steps sends 0.1 each time.
    for (int i = 0; i < steps; ++i) send(Qt::ZoomNativeGesture, magnification / steps);
    send(Qt::EndNativeGesture, 0);
}

void PointerDriver::keys(std::string_view sequence, QWindow* surface) {
    const QKeySequence keys = QKeySequence::fromString(
        QString::fromUtf8(sequence.data(), static_cast<qsizetype>(sequence.size())),
        QKeySequence::PortableText);
    for (int i = 0; i < keys.count(); ++i) {
        const QKeyCombination combination = keys[i];
        const int key = combination.key();
        const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
        // The surface is looked up for each combination, since the one before may have opened a
        // menu or moved the focus.
        sendKey(keyboardSurface(surface), key, modifiers, textOf(key, modifiers));
    }
}

// Presses and releases a modifier by itself, with its own flag set on both events and no text.
// Other keys go without a flag.
void PointerDriver::loneModifier(int key, QWindow* surface) {
    Qt::KeyboardModifiers held = Qt::NoModifier;
    if (key == Qt::Key_Control) held = Qt::ControlModifier;
    if (key == Qt::Key_Shift) held = Qt::ShiftModifier;
    if (key == Qt::Key_Alt) held = Qt::AltModifier;
    if (key == Qt::Key_Meta || key == Qt::Key_Super_L) held = Qt::MetaModifier;
    sendKey(keyboardSurface(surface), key, held, QString());
}

void PointerDriver::type(std::string_view text, QWindow* surface) {
    for (const QChar c : QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))) {
        const bool upper = c.isUpper();
        // Letters are sent by their upper-case code, as Qt names keys: "a" and "A" both send
        // Key_A, told apart by Shift and by the text, which is the character itself.
        const int key = c.toUpper().unicode();
        sendKey(keyboardSurface(surface), key, upper ? Qt::ShiftModifier : Qt::NoModifier,
                QString(c));
    }
}

// Runs at least one round, even for 0 milliseconds.
void PointerDriver::settle(int milliseconds) {
    QDeadlineTimer deadline(milliseconds);
    do {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        // processEvents can leave deleteLater calls waiting for an outer event loop to regain
        // control, so they are delivered explicitly.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } while (!deadline.hasExpired());
}

// Returns at once, so call it before the action that opens the menu: a menu's blocking exec() runs
// an event loop in which the timer still fires. The step runs at most once, and not at all if no
// popup shows in time. The driver must outlive the delayed close, which writes to it.
void PointerDriver::whenMenuShown(std::function<void()> step, int closeAfterMs, int giveUpAfterMs) {
    _menuLeftOpen = false;
    auto* poll = new QTimer(qApp);
    constexpr int kPollMs = 10;
    poll->setInterval(kPollMs);
    auto run = std::make_shared<std::function<void()>>(std::move(step));
    auto ticks = std::make_shared<int>(0);
    // The limit counted in ticks: 1000 ms gives 100, and the hundredth tick without a menu gives
    // up.
    const int lastTick = giveUpAfterMs / kPollMs;
    QObject::connect(poll, &QTimer::timeout, [this, poll, run, ticks, closeAfterMs, lastTick] {
        QWidget* menu = QApplication::activePopupWidget();
        if (menu == nullptr || !menu->isVisible()) {
            if (++*ticks < lastTick) return;
            poll->stop();
            poll->deleteLater();
            return;
        }
        // Stopped before the step runs: a step that processes events would otherwise let another
        // tick start it again.
        poll->stop();
        poll->deleteLater();
        (*run)();
        // Asked again because the step may have closed the menu or opened another.
        QPointer<QWidget> open = QApplication::activePopupWidget();
        if (!open) return;
        // Leaves the popup time to close by itself. One still visible afterwards is noted in
        // _menuLeftOpen and closed, so that a blocking exec() can return.
        QTimer::singleShot(closeAfterMs, qApp, [this, open] {
            if (!open || !open->isVisible()) return;
            _menuLeftOpen = true;
            open->close();
        });
    });
    poll->start();
}

}  // namespace gm::testing
