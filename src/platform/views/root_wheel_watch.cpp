// SPDX-License-Identifier: MIT
#include "platform/views/root_wheel_watch.h"

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <QApplication>
#include <QCursor>
#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>
#include <QWindow>
#include <set>

#include "platform/views/key_codes.h"
#include "platform/views/view_host.h"
#include "platform/views/xcb_window_tree.h"

namespace gm::platform {
struct RootWheelWatch::State {
    std::function<void(const Event&)> deliver;
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = XCB_NONE;
    std::uint8_t inputOpcode = 0;
    // The program's window that holds the input focus, as this connection's events tell it, in
    // order with the button presses: a notch turned after the focus left is seen after that
    // leaving, however late the application hears of it.
    xcb_window_t focus = XCB_NONE;
    // The windows whose focus changes this connection asked for.
    std::set<xcb_window_t> watched;
    // Owned by the application too, which may end first.
    QPointer<QSocketNotifier> notifier;
    QMetaObject::Connection stateChanges;
    QMetaObject::Connection focusChanges;

    ~State() {
        QObject::disconnect(stateChanges);
        QObject::disconnect(focusChanges);
        delete notifier.data();
        if (connection) xcb_disconnect(connection);
    }

    bool open();
    void select(bool active);
    void watchFocus();
    void readEvents();
    void handle(const xcb_generic_event_t& event);
    void focusChanged(const xcb_focus_in_event_t& event, bool in);
    bool holdsFocus() const;
    bool overOwnWindow() const;
};

bool RootWheelWatch::State::open() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return false;
    int screen = 0;
    connection = xcb_connect(nullptr, &screen);
    if (xcb_connection_has_error(connection)) return false;
    const xcb_query_extension_reply_t* input = xcb_get_extension_data(connection, &xcb_input_id);
    if (input == nullptr || !input->present) return false;
    inputOpcode = input->major_opcode;
    // From 2.1 on, raw events come whatever grabs other programs hold.
    XcbOwned<xcb_input_xi_query_version_reply_t> version(xcb_input_xi_query_version_reply(
        connection, xcb_input_xi_query_version(connection, 2, 2), nullptr));
    if (!version || version->major_version < 2) return false;
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screen && screens.rem > 0; ++i) xcb_screen_next(&screens);
    if (screens.rem == 0) return false;
    root = screens.data->root;
    notifier =
        new QSocketNotifier(xcb_get_file_descriptor(connection), QSocketNotifier::Read, qGuiApp);
    QObject::connect(notifier, &QSocketNotifier::activated, [this] { readEvents(); });
    stateChanges = QObject::connect(
        qGuiApp, &QGuiApplication::applicationStateChanged,
        [this](Qt::ApplicationState state) { select(state == Qt::ApplicationActive); });
    focusChanges = QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged,
                                    [this](QWindow*) { watchFocus(); });
    select(QGuiApplication::applicationState() == Qt::ApplicationActive);
    return true;
}

// Only the raw button presses of the master pointers are asked for, and only while the program
// is active: nothing at all is heard otherwise.
void RootWheelWatch::State::select(bool active) {
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t bits;
    } mask{};
    mask.head.deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
    mask.head.mask_len = 1;
    mask.bits = active ? XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS : 0;
    xcb_input_xi_select_events(connection, root, 1, &mask.head);
    watchFocus();
}

// Asks for the focus changes of every window of the program not yet watched. Those already
// watched tell their own changes in order; of a window watched only now the application's word
// that it holds the focus is the best there is.
void RootWheelWatch::State::watchFocus() {
    const std::uint32_t mask = XCB_EVENT_MASK_FOCUS_CHANGE;
    const bool active = QGuiApplication::applicationState() == Qt::ApplicationActive;
    QWindow* focused = QGuiApplication::focusWindow();
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->handle() == nullptr) continue;
        const auto id = static_cast<xcb_window_t>(window->winId());
        if (!watched.insert(id).second) continue;
        xcb_change_window_attributes(connection, id, XCB_CW_EVENT_MASK, &mask);
        if (active && window == focused) focus = id;
    }
    xcb_flush(connection);
}

// A grab (a menu's, say) leaves the focus where it is, and a change inside the window or of
// the pointer's root focus says nothing of which window holds it.
void RootWheelWatch::State::focusChanged(const xcb_focus_in_event_t& event, bool in) {
    if (event.mode == XCB_NOTIFY_MODE_GRAB || event.mode == XCB_NOTIFY_MODE_UNGRAB) return;
    if (event.detail == XCB_NOTIFY_DETAIL_POINTER) return;
    if (in) {
        focus = event.event;
    } else if (event.detail != XCB_NOTIFY_DETAIL_INFERIOR && focus == event.event) {
        focus = XCB_NONE;
    }
}

void RootWheelWatch::State::readEvents() {
    while (xcb_generic_event_t* raw = xcb_poll_for_event(connection)) {
        const XcbOwned<xcb_generic_event_t> event(raw);
        handle(*event);
    }
    // The display went away: there is nothing more to hear.
    if (xcb_connection_has_error(connection)) notifier->setEnabled(false);
}

void RootWheelWatch::State::handle(const xcb_generic_event_t& event) {
    const std::uint8_t type = event.response_type & 0x7f;
    if (type == XCB_FOCUS_IN || type == XCB_FOCUS_OUT) {
        focusChanged(reinterpret_cast<const xcb_focus_in_event_t&>(event), type == XCB_FOCUS_IN);
        return;
    }
    if (type != XCB_GE_GENERIC) return;
    const auto& generic = reinterpret_cast<const xcb_ge_generic_event_t&>(event);
    if (generic.extension != inputOpcode || generic.event_type != XCB_INPUT_RAW_BUTTON_PRESS) {
        return;
    }
    const auto& press = reinterpret_cast<const xcb_input_raw_button_press_event_t&>(event);
    const auto notch = notchOfButton(static_cast<int>(press.detail));
    if (!notch || !holdsFocus()) return;
    if (QGuiApplication::applicationState() != Qt::ApplicationActive) return;
    QWidget* active = QApplication::activeWindow();
    // Over the program's own windows Qt delivers the wheel itself.
    if (active == nullptr || overOwnWindow()) return;
    Event out;
    out.type = EventType::scrollWheel;
    out.timestamp = static_cast<double>(press.time) / 1000.0;
    out.locationInWindow = windowLocation(*active, active->mapFromGlobal(QCursor::pos()));
    out.modifierFlags = modifierFlagsFromQt(QGuiApplication::queryKeyboardModifiers());
    out.deltaX = out.scrollingDeltaX = notch->x;
    out.deltaY = out.scrollingDeltaY = notch->y;
    deliver(out);
}

// Whether the window last known to take the focus is still one of the program's.
bool RootWheelWatch::State::holdsFocus() const {
    if (focus == XCB_NONE) return false;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->handle() != nullptr && static_cast<xcb_window_t>(window->winId()) == focus) {
            return true;
        }
    }
    return false;
}

bool RootWheelWatch::State::overOwnWindow() const {
    const XcbOwned<xcb_query_pointer_reply_t> pointer(
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, root), nullptr));
    if (!pointer || !pointer->same_screen || pointer->child == XCB_NONE) return false;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (!window->isVisible() || window->handle() == nullptr) continue;
        const auto id = static_cast<xcb_window_t>(window->winId());
        if (xcbTopLevelOf(connection, id) == pointer->child) return true;
    }
    return false;
}

RootWheelWatch::RootWheelWatch(std::function<void(const Event&)> deliver)
    : _state(std::make_unique<State>()) {
    _state->deliver = std::move(deliver);
    // A session that cannot be heard keeps no connection.
    if (!_state->open()) _state = std::make_unique<State>();
}

RootWheelWatch::~RootWheelWatch() = default;

bool RootWheelWatch::listening() const {
    return !_state->notifier.isNull();
}

std::optional<Point> RootWheelWatch::notchOfButton(int button) {
    switch (button) {
        case 4:
            return Point{0, 1};
        case 5:
            return Point{0, -1};
        case 6:
            return Point{1, 0};
        case 7:
            return Point{-1, 0};
        default:
            break;
    }
    return std::nullopt;
}

}  // namespace gm::platform
