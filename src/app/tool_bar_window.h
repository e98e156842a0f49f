// SPDX-License-Identifier: MIT
#pragma once

// What the title-bar toolbar needs of the picture window that holds it, beyond what the
// commands see of a window: the shared tip, and the states its items show. The picture window
// implements it; the bar finds it by asking its platform window. Main thread only.

#include <optional>
#include <string>

#include "foundation/shared_enums.h"
#include "platform/layers/layer.h"
#include "platform/views/event.h"

namespace gm::app {

class ToolBarWindow {
  public:
    virtual ~ToolBarWindow() = default;

    // Shows the window's shared tip near the layer's rectangle after the tip's usual delay.
    virtual void showToolTip(const std::string& text, const platform::Layer& layer) = 0;
    virtual void hideToolTip() = 0;
    // A press on the bar outside its items has become a drag: the window moves with the
    // pointer from there on. The drags and the release of the press are handed on to the
    // window's content, which follows the pointer where the desktop does not move the window.
    virtual void moveByTitleBar(const platform::Event& press) = 0;

    // The display mode of the window's body; none without a body.
    virtual std::optional<foundation::DisplayMode> bodyDisplayMode() = 0;
    // The controller's fixed-window-size setting; none without a controller.
    virtual std::optional<bool> fixedWindowSize() = 0;
    // Whether the window is pinned above the others.
    virtual bool isPinned() = 0;
};

}  // namespace gm::app
