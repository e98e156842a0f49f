// SPDX-License-Identifier: MIT
#pragma once

// Drives the real windows of the program as a user does: presses, releases, drags, wheels,
// double clicks and keys at places of a window, a view or an open menu. Each event enters Qt
// at the window system's door (the top-level surface at that place), so that Qt routes it as it
// routes a real one: to the widget under the pointer, through the mouse grab, to an open
// pop-up, with the focus given on a click. Nothing calls a view's hooks directly. Works under
// the offscreen platform and under X. Main thread only; shown windows only.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/geometry/geometry.h"
#include "platform/views/event.h"

class QWindow;

namespace gm::platform {
class View;
class Window;
}  // namespace gm::platform

namespace gm::testing {

// A place on a top-level surface: the surface and the position in its logical coordinates
// (points from its top-left corner, y downward).
struct Spot {
    QWindow* surface = nullptr;
    double x = 0;
    double y = 0;
};

// Where to press: a point of a window's content (its coordinates: points, y upward), a point
// of a view (its own coordinates; the middle when not given), or a menu entry.
Spot at(const platform::Window& window, platform::Point point);
Spot at(const platform::View& view, std::optional<platform::Point> point = std::nullopt);
// The middle of the entry titled `title` of the open pop-up menu (an invalid spot without one).
Spot atMenuItem(std::string_view title);
// Whether a pop-up menu is open.
bool popUpMenuOpen();

enum class MouseButton { left, right, middle };

class PointerDriver {
  public:
    // Every event carries a timestamp from the driver's own clock: presses of separate clicks
    // lie far enough apart never to count as one double click.
    void press(const Spot& spot, MouseButton button = MouseButton::left,
               platform::ModifierFlags modifiers = platform::ModifierFlags::none);
    void release(const Spot& spot, MouseButton button = MouseButton::left,
                 platform::ModifierFlags modifiers = platform::ModifierFlags::none);
    // A move with the given button held (none: a plain move).
    void move(const Spot& spot, std::optional<MouseButton> held = std::nullopt);
    // A plain move that also takes the screen's own pointer there, as a hand on the mouse does:
    // the pointer's location on screen (what the platform's mouse location reads) is there
    // from now on. The other calls leave that location where it was.
    void warp(const Spot& spot);
    void click(const Spot& spot, MouseButton button = MouseButton::left,
               platform::ModifierFlags modifiers = platform::ModifierFlags::none);
    void doubleClick(const Spot& spot);
    // Press at `from`, moves in `steps` even steps, release at `to`; both on the same surface.
    void drag(const Spot& from, const Spot& to, int steps = 4);
    // A hand's drag: presses at `from` and takes the screen's own pointer by (dx, dy) screen
    // pixels (y downward) in `steps` even steps with the button held, then releases. Each event
    // lies where the pointer is on the surface then, which may have moved under it meanwhile.
    void handDrag(const Spot& from, double dx, double dy, int steps = 4);
    // A mouse wheel turned by whole or part notches (positive: up or left, as Qt counts).
    void wheel(const Spot& spot, double notchesX, double notchesY);
    // A touchpad scroll by pixels (positive: content moves down or right).
    void touchpadScroll(const Spot& spot, double dx, double dy);
    // A touchpad pinch as Qt reports one: a begin, `steps` zoom steps whose changes of scale
    // add up to `magnification` (0.5 spreads the fingers by half again, negative pinches in),
    // and an end.
    void pinch(const Spot& spot, double magnification, int steps = 4);
    // Key combinations in the portable text form, one or more separated by ", " ("Ctrl+Shift+U",
    // "Esc", "Return"). Each is pressed and released on the surface that has the keyboard: the
    // open pop-up menu, else the focused window, else `surface`.
    void keys(std::string_view sequence, QWindow* surface = nullptr);
    // A modifier key (Qt::Key_Control, Qt::Key_Shift, ...) pressed and released on its own, as
    // X11 reports it.
    void loneModifier(int key, QWindow* surface = nullptr);
    // Text typed key by key.
    void type(std::string_view text, QWindow* surface = nullptr);

    // Lets the event loop run for `milliseconds` (timers fire, deferred deletes happen).
    static void settle(int milliseconds = 0);
    // Runs `step` inside the loop of the next pop-up menu once it is shown (menus run their own
    // loop until closed); a menu that does not show within `giveUpAfterMs` is given up. A menu
    // still open `closeAfterMs` after the step is closed, and menuLeftOpen says so afterwards.
    void whenMenuShown(std::function<void()> step, int closeAfterMs = 2000,
                       int giveUpAfterMs = 5000);
    bool menuLeftOpen() const { return _menuLeftOpen; }

  private:
    unsigned long next(unsigned long gap);
    // Shared by all drivers: a test's presses never pair with an earlier test's.
    static inline unsigned long _clock = 1'000'000;
    bool _menuLeftOpen = false;
};

}  // namespace gm::testing
