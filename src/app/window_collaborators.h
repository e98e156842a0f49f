// SPDX-License-Identifier: MIT
#pragma once

// Installs the real thumbnail grid and navigation side bar as the makers that picture windows
// and their bodies use. The program's entry calls it once before the first window; tests
// install fakes instead. Main thread only.

namespace gm::app {

void installWindowCollaborators();

}  // namespace gm::app
