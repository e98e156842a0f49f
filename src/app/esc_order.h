// SPDX-License-Identifier: MIT
#pragma once

// What one press of Esc does in a picture window: the first of leaving full screen, closing the
// inspector, closing the side bar, fitting a zoomed picture, going back to the grid and closing
// the window that applies. Pure; any thread.

namespace gm::app {

enum class EscStep {
    leaveFullScreen,
    hideInspector,
    hideNavigation,
    fitPicture,
    backToGrid,
    closeWindow
};

struct EscState {
    bool fullScreen = false;
    bool inspectorWanted = false;
    bool navigationShown = false;
    bool hasSolo = false;
    bool soloOverflows = false;  // the picture is larger than the solo view
    bool hasGrid = false;
};

EscStep escStep(const EscState& state);

}  // namespace gm::app
