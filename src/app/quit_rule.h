// SPDX-License-Identifier: MIT
#pragma once

// Whether the program ends once its last window has closed. Main thread only.

namespace gm::app {

// A program without windows cannot be reached on this desktop except by launching it again, so
// it ends with its last window unless the user turned "Auto-exit when closing the last window"
// off: the switch's setting, on when never stored, is what the preferences show.
bool quitsAfterLastWindow();

}  // namespace gm::app
