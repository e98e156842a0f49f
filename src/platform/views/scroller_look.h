// SPDX-License-Identifier: MIT
#pragma once

// Platform-internal: the look of the scroll bars of the scrolling views. The thumb is a dark
// rounded bar over a clear track, so that it reads as the part that moves with the content;
// there are no step arrows. Main thread only.

class QScrollBar;

namespace gm::platform {

void applyScrollerLook(QScrollBar& bar);

}  // namespace gm::platform
