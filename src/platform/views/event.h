// SPDX-License-Identifier: MIT
#pragma once

// An input event as views receive it: mouse, scroll, key or enter/exit, with its location in
// the window's content (points, y-up from the bottom-left) and the modifier keys held.
// Value type: main thread.

#include <cstdint>
#include <string>

#include "platform/geometry/geometry.h"

namespace gm::platform {

enum class EventType {
    leftMouseDown,
    leftMouseUp,
    leftMouseDragged,
    rightMouseDown,
    rightMouseUp,
    rightMouseDragged,
    otherMouseDown,
    otherMouseUp,
    otherMouseDragged,
    mouseMoved,
    mouseEntered,
    mouseExited,
    scrollWheel,
    keyDown,
    keyUp,
    flagsChanged,
    magnify,
};

// Command is Ctrl, Option is Alt, Control is Super (Meta), Shift is Shift.
enum class ModifierFlags : std::uint32_t {
    none = 0,
    shift = 1u << 17,
    control = 1u << 18,
    option = 1u << 19,
    command = 1u << 20,
    numericPad = 1u << 21,
    function = 1u << 23,
};

constexpr ModifierFlags operator|(ModifierFlags a, ModifierFlags b) {
    return static_cast<ModifierFlags>(static_cast<std::uint32_t>(a) |
                                      static_cast<std::uint32_t>(b));
}
constexpr ModifierFlags operator&(ModifierFlags a, ModifierFlags b) {
    return static_cast<ModifierFlags>(static_cast<std::uint32_t>(a) &
                                      static_cast<std::uint32_t>(b));
}
constexpr bool has(ModifierFlags flags, ModifierFlags flag) {
    return (flags & flag) != ModifierFlags::none;
}

// Where a scroll gesture is: trackpads report phases, wheels report none. The momentum phase
// follows the fingers' phase on systems that keep scrolling after the fingers left; Linux
// reports none, and a gesture ends at its own end phase.
enum class ScrollPhase { none, began, changed, ended, cancelled };

struct Event {
    EventType type = EventType::mouseMoved;
    double timestamp = 0;    // seconds
    Point locationInWindow;  // points, y-up from the content's bottom-left
    ModifierFlags modifierFlags = ModifierFlags::none;

    // Mouse: presses counted by the program (1 single, 2 double, ...); 0 for moves.
    int clickCount = 0;
    int buttonNumber = 0;  // 0 left, 1 right, 2 middle, ...

    // Scroll: lines (deltaX/Y) and, with precise deltas, points (scrollingDeltaX/Y); positive y
    // when the content should move down (the wheel turned away from the user).
    double deltaX = 0;
    double deltaY = 0;
    double scrollingDeltaX = 0;
    double scrollingDeltaY = 0;
    bool hasPreciseScrollingDeltas = false;
    ScrollPhase phase = ScrollPhase::none;
    ScrollPhase momentumPhase = ScrollPhase::none;

    // Magnify (a touchpad pinch): the change of scale since the gesture's last event (0.1 grows
    // by a tenth, negative shrinks).
    double magnification = 0;

    // Keys: the key code of the key (the codes that key bindings use), the UTF-8 text it types
    // with and without the modifiers, and whether it is an auto-repeat.
    int keyCode = -1;
    std::string characters;
    std::string charactersIgnoringModifiers;
    // The characters that name the key in a shortcut: with Ctrl or Super held they come from the
    // key itself rather than a control character, and a letter's case follows Shift alone, so
    // that Caps Lock never changes a shortcut.
    std::string shortcutCharacters;
    bool isARepeat = false;
};

}  // namespace gm::platform
