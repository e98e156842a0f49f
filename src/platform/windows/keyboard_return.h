// SPDX-License-Identifier: MIT
#pragma once

// Gives the keyboard back when a dialog, an alert or a window of the program that held it goes:
// to the window it came from, else to the shown window of the program that was active last,
// which then looks active again. A window manager picks a window itself, and is only confirmed;
// without one the X server hands the keyboard to the root window, where keys reach a window only
// while the pointer is over it. Where the keyboard is, the X server is asked (the application
// hears of it late); another program that holds it keeps it. Main thread only.

#include <memory>

namespace gm::platform {

class Window;

// Called as a dialog or a window goes (or has gone): on the next turn of the main queue, unless a
// window holds the keyboard by then (a shown one of the program, or on X11 any window), `cameFrom`
// (when still shown) or else the shown window that was active last takes it and comes to the
// front. Calls made before that turn make one return, to the last window named. A window of the
// program that held the keyboard, as the program or the X server has it, calls it itself as it
// closes.
void returnKeyboard(std::weak_ptr<Window> cameFrom);

// The shown window that was made active most recently, if any.
std::shared_ptr<Window> lastActiveWindow();

}  // namespace gm::platform
