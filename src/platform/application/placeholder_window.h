// SPDX-License-Identifier: MIT
#pragma once

// The empty window the program shows until the window subsystem takes over start-up: a dark body
// with its own title-bar area; Ctrl+W closes it and Ctrl+Q quits. Main thread only.

#include <memory>

#include "platform/windows/window.h"

namespace gm::platform {

class PlaceholderWindow : public Window {
  public:
    // Centred on the main screen; call after the application object exists.
    static std::shared_ptr<PlaceholderWindow> make();
    explicit PlaceholderWindow(const Rect& frame);

    void keyDown(const Event& event) override;
};

}  // namespace gm::platform
