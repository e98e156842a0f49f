// SPDX-License-Identifier: MIT
#pragma once

// The mini-map's arithmetic: the viewport mark for a picture frame inside a view, the zoom text
// and the rounded corners. Pure functions; any thread.

#include <string>

#include "platform/geometry/geometry.h"

namespace gm::solo {

using platform::Rect;
using platform::Size;

// The view's rect as fractions of the picture's frame, scaled to an overview of `overview`
// points and rounded (halves away from zero); the zero rect when any side is 0.
Rect overviewMark(const Rect& pictureFrame, Size viewSize, Size overview);
// "150 %" for a ratio of 1.5.
std::string zoomPercentText(double ratio);
// The corner size of the mark's rounded rect.
Size markCornerSize(const Rect& mark);
// Square corners for an overview under 20 points on a side, else 6.
double overviewCornerRadius(Size overview);

}  // namespace gm::solo
