// SPDX-License-Identifier: MIT
#pragma once

// Which of a view's input hooks handles each event type, for the code that delivers events to
// views and hands them on to the next responder. Main thread only.

#include "platform/views/view.h"

namespace gm::platform {

using ViewHook = void (View::*)(const Event&);

// The hook of the type: mouseDown for leftMouseDown, keyDown for keyDown, and so on.
ViewHook viewHookFor(EventType type);

}  // namespace gm::platform
