// SPDX-License-Identifier: MIT
#pragma once

// The folder and archive icons of folder cards and where their parts go: each path is built
// from its design commands for the rect it is asked for (never by refitting a shared path,
// which would drift a little at every refit), the icon's rect inside the card's icon layer, and
// the frame of the front picture inside the icon. Main thread only, like the cards.

#include "platform/geometry/geometry.h"
#include "platform/graphics/path.h"

namespace gm::thumbnails {

enum class FolderIconKind { folder, zip };

class FolderIcon {
  public:
    FolderIcon() = delete;

    // The design boxes the commands are written in (y down).
    static platform::Rect designRect(FolderIconKind kind);
    // The icon's path fitted to the rect: uniformly scaled and centred. An empty path for a
    // rect without area.
    static platform::Path path(FolderIconKind kind, const platform::Rect& rect);
    // The icon's rect in an icon layer of that size: its full width, the folder's proportion
    // of height, centred vertically.
    static platform::Rect iconRect(platform::Size layerSize);
    // The front picture of proportion `aspect` inside the icon rect: 70% of the icon on its
    // longer side, centred across, its centre a tenth of its height below the icon's centre.
    static platform::Rect frontPictureFrame(const platform::Rect& icon, double aspect);
};

}  // namespace gm::thumbnails
