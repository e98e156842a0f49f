// SPDX-License-Identifier: MIT
#pragma once

// Draws an SVG document's text into a transparent image of a given pixel size, the drawing
// scaled to fit as a web page sized 100% would show it. There is no base file: relative and
// file references resolve to nothing, nothing external is loaded and no script runs. Any
// thread; each call is independent.

#include <string_view>

#include "platform/graphics/image.h"

namespace gm::platform {

// A null image when the text is no SVG, a side is not positive, or the area exceeds the
// decode cap.
Image renderSvg(std::string_view svgText, int width, int height);

}  // namespace gm::platform
