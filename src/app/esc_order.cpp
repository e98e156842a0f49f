// SPDX-License-Identifier: MIT
// The order of Esc.

#include "app/esc_order.h"

namespace gm::app {

// Tests the flags in turn and returns at the first match, so an overflowing picture over a grid is
// fitted before a press can go back.
EscStep escStep(const EscState& s) {
    if (s.fullScreen) return EscStep::leaveFullScreen;
    if (s.inspectorWanted) return EscStep::hideInspector;
    if (s.navigationShown) return EscStep::hideNavigation;
    if (s.hasSolo && s.soloOverflows) return EscStep::fitPicture;
    if (s.hasSolo && s.hasGrid) return EscStep::backToGrid;
    return EscStep::closeWindow;
}

}  // namespace gm::app
