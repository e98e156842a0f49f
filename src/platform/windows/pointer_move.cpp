// SPDX-License-Identifier: MIT
// The program's own move of a window with the pointer, where no window manager moves it.

#include "platform/windows/pointer_move.h"

#include "platform/views/pointer.h"
#include "platform/windows/window.h"

namespace gm::platform {

Point dragOrigin(Size windowSize, Point anchor, Point mouse, const Rect& visible,
                 const Rect& screenFrame) {
    const double w = windowSize.width;
    const double h = windowSize.height;
    Point origin{mouse.x - w * anchor.x, mouse.y - h * anchor.y};
    const double top = origin.y + h;
    // A little past the top stops below the panel; a window dragged well past it goes on.
    if (h > 0 && top > visible.maxY() && (top - screenFrame.maxY()) / h <= 0.5) {
        origin.y = visible.maxY() - h;
    }
    return origin;
}

void Window::beginPointerMove(const Event& press) {
    const Size size = _frame.size;
    if (size.isEmpty()) return endPointerMove();
    _pointerMoveAnchor =
        Point{press.locationInWindow.x / size.width, press.locationInWindow.y / size.height};
}

void Window::followPointer() {
    if (!_pointerMoveAnchor) return;
    const Rect visible = screenVisibleFrame();
    if (visible.isEmpty()) return;
    setFrameOrigin(
        dragOrigin(_frame.size, *_pointerMoveAnchor, mouseLocation(), visible, mainScreenFrame()));
}

void Window::endPointerMove() {
    _pointerMoveAnchor.reset();
}

}  // namespace gm::platform
