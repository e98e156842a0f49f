// SPDX-License-Identifier: MIT
// The real grid and side bar of picture windows.

#include "app/window_collaborators.h"

#include "app/navigation_adapter.h"
#include "app/thumbnail_grid_adapter.h"

namespace gm::app {

void installWindowCollaborators() {
    setGridMaker(&ThumbnailGridAdapter::make);
    setNavigationMaker(&NavigationAdapter::make);
}

}  // namespace gm::app
