// SPDX-License-Identifier: MIT
#pragma once

// Platform-internal: small helpers over xcb for the code that asks the X server itself where
// windows and the keyboard are, ahead of what the application has heard. Main thread only.

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>

class QWidget;

namespace gm::platform {

// Replies and events of xcb are malloc'd, for the caller to free.
struct XcbFree {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using XcbOwned = std::unique_ptr<T, XcbFree>;

// The child of the root that holds the window: the window itself, or its manager's frame; none
// for the root itself and when the server cannot tell.
xcb_window_t xcbTopLevelOf(xcb_connection_t* connection, xcb_window_t window);

// Where the X server has the keyboard's focus now, rather than where the application has heard
// it is so far: the child of the root that holds it (a window, or its manager's frame); none
// while nobody holds it (keys then go to the window under the pointer); nothing where the session
// is not X11. Asked on the application's own connection, so the server has carried out every
// request the application made before (a focus set on a press) when it answers.
std::optional<xcb_window_t> serverFocusTopLevel();

// Whether the X server's keyboard focus lies in the top-level widget's window now; false where
// the session is not X11.
bool holdsServerFocus(const QWidget& topLevel);

}  // namespace gm::platform
