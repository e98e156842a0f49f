// SPDX-License-Identifier: MIT
#include "platform/views/xcb_window_tree.h"

#include <QtGui/qguiapplication_platform.h>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace gm::platform {
namespace {

// How far up a window's parents go before the root: a window manager's frame or two.
constexpr int kMaxWindowDepth = 16;

}  // namespace

// Climbs from the window to its ancestor directly under the root: for a client inside a frame, the
// second query finds the root as parent and the frame is returned. The root itself, a failed query
// or a chain deeper than the limit gives XCB_NONE.
xcb_window_t xcbTopLevelOf(xcb_connection_t* connection, xcb_window_t window) {
    for (int depth = 0; depth < kMaxWindowDepth; ++depth) {
        const XcbOwned<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
        if (!tree || tree->parent == XCB_NONE) return XCB_NONE;
        if (tree->parent == tree->root) return window;
        window = tree->parent;
    }
    return XCB_NONE;
}

namespace {

xcb_connection_t* applicationConnection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

}  // namespace

// nullopt means there is no X11 connection to ask; XCB_NONE means the server was asked but no
// top-level window was found to hold the focus.
std::optional<xcb_window_t> serverFocusTopLevel() {
    xcb_connection_t* connection = applicationConnection();
    if (connection == nullptr) return std::nullopt;
    const XcbOwned<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    // PointerRoot is a focus mode, not a window whose parents could be queried.
    if (!focus || focus->focus == XCB_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT) {
        return xcb_window_t{XCB_NONE};
    }
    // The root, where the focus falls back to when its window goes, is nobody's.
    return xcbTopLevelOf(connection, focus->focus);
}

bool holdsServerFocus(const QWidget& topLevel) {
    const QWindow* handle = topLevel.windowHandle();
    // Asking winId() of a window without a platform handle would create one.
    if (handle == nullptr || handle->handle() == nullptr) return false;
    const auto focus = serverFocusTopLevel();
    // Without the XCB_NONE test, a failed lookup of this window below would compare equal to no
    // focus.
    if (!focus || *focus == XCB_NONE) return false;
    const auto id = static_cast<xcb_window_t>(handle->winId());
    // Both sides are compared as top-levels, since the focus may sit on a child and a window
    // manager may have put the window in a frame.
    return xcbTopLevelOf(applicationConnection(), id) == *focus;
}

}  // namespace gm::platform
