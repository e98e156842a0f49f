// SPDX-License-Identifier: MIT
#pragma once

// Where the solo view's two satellites go, as pure functions: the inspector panel by its stored
// two-digit placement code (tens digit the column, units digit the row), the code of a dropped
// panel, a dragged panel kept inside the view, and the mini-map at the top right out of the
// panel's way. View coordinates are y-up, in points. Any thread.

#include <cstdint>
#include <optional>

#include "imaging/pixel_size.h"
#include "platform/geometry/geometry.h"

namespace gm::solo {

using platform::Rect;
using platform::Size;

// The panel's rect for a placement code, kept inside the view's margins (10 points left, right
// and bottom, 40 at the top).
Rect inspectorRect(std::int64_t code, Size bounds, Size panel);
// The panel moved by a drag (deltaY grows downward), kept inside the whole view.
Rect draggedInspectorRect(const Rect& frame, double deltaX, double deltaY, Size bounds);
// The placement code of a panel dropped at `frame`.
std::int64_t dropCode(const Rect& frame, Size bounds);

// The fewest points the mini-map measures across, however thin its picture.
inline constexpr double kOverviewMinSide = 20;
// The mini-map's size: the picture fitted by containIn into 80 x 240 points, each side at least
// kOverviewMinSide.
Size overviewSize(const imaging::PixelSize& picture);
// The mini-map's rect: 10 points from the right and 40 from the top, else below the panel's
// grown frame, else to the left of it.
Rect overviewRect(Size bounds, Size overview, const std::optional<Rect>& panel);

}  // namespace gm::solo
