// SPDX-License-Identifier: MIT
#pragma once

// The window port over a real picture window and its body, and the factory that makes them for
// controllers. Main thread only.

#include "app/window_port.h"

namespace gm::app {

class PictureWindow;

// Wraps the window; the port keeps it alive.
WindowPortPtr makePictureWindowPort(std::shared_ptr<PictureWindow> window);
// Makes picture windows for controllers.
WindowFactory pictureWindowFactory();

}  // namespace gm::app
