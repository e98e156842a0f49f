// SPDX-License-Identifier: MIT
#pragma once

// Platform-internal: hears the wheel turned over other programs' windows while this program is
// the active one, for the global monitors. On X11 it reads the X input extension's raw button
// events on the root window over a connection of its own, which needs no grab and changes
// nothing for other programs; it selects only the raw button presses, keeps only the wheel's
// buttons (4 to 7), and selects nothing while the program is not active. Which of the program's
// windows holds the focus it learns on the same connection, so that a notch turned after the
// focus left is known as such however late the application hears of it. Elsewhere (Wayland)
// nothing can be heard. Main thread only.

#include <functional>
#include <memory>
#include <optional>

#include "platform/views/event.h"

namespace gm::platform {

class RootWheelWatch {
  public:
    // `deliver` gets each notch as a scroll event whose location is the pointer's place in the
    // active window's content (points, y-up).
    explicit RootWheelWatch(std::function<void(const Event&)> deliver);
    ~RootWheelWatch();
    RootWheelWatch(const RootWheelWatch&) = delete;
    RootWheelWatch& operator=(const RootWheelWatch&) = delete;

    // Whether the session lets the wheel over other windows be heard at all.
    bool listening() const;

    // The notch of a wheel button (4 up, 5 down, 6 left, 7 right) as lines, as a wheel event
    // counts them (positive y: away from the user; positive x: to the left); none for any other
    // button.
    static std::optional<Point> notchOfButton(int button);

  private:
    struct State;
    std::unique_ptr<State> _state;
};

}  // namespace gm::platform
