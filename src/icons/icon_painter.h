// SPDX-License-Identifier: MIT
#pragma once

// Turns a row of the icon table into a painter: the row's path programs are parsed once, and
// every paint builds the paths anew from them and runs the row's drawing steps. Painters keep
// no state between calls: any thread.

#include "icons/icon_spec.h"
#include "icons/icons.h"

namespace gm::icons {

Icons::Painter makeTablePainter(const IconSpec& spec);

}  // namespace gm::icons
