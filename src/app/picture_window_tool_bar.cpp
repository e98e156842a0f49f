// SPDX-License-Identifier: MIT
// The states of the picture window that its toolbar's items show.

#include "app/picture_body.h"
#include "app/picture_window.h"

namespace gm::app {

std::optional<foundation::DisplayMode> PictureWindow::bodyDisplayMode() {
    if (!_picBody) return std::nullopt;
    return _picBody->displayMode();
}

std::optional<bool> PictureWindow::fixedWindowSize() {
    auto* controller = owner();
    if (!controller) return std::nullopt;
    return controller->config().fixedWindowSize();
}

// The window's level, not the controller's display-sleep inhibit: where no screen-saver service
// answers, the inhibit fails and the pinned window floats all the same.
bool PictureWindow::isPinned() {
    return level() == platform::WindowLevel::floating;
}

}  // namespace gm::app
