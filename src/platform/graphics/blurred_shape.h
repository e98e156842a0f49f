// SPDX-License-Identifier: MIT
#pragma once

// A soft shadow picture: a rounded rect filled in one colour and blurred by three box passes
// (close to a Gaussian), with room around it for the blur. Used for layer shadows and for
// shadows drawn into pictures. Any thread.

#include "platform/geometry/geometry.h"
#include "platform/graphics/color.h"
#include "platform/graphics/image.h"

namespace gm::platform {

struct BlurredShape {
    Image image;
    // Pixels of room on each side of the shape inside the image.
    int pad = 0;
};

// The blur reaches `radius` points; `scale` is pixels per point.
BlurredShape blurredRoundedRect(Size size, double cornerRadius, double radius, double scale,
                                Color color);
// The pixels of room a blur of `radius` points needs on each side at `scale`.
int blurPad(double radius, double scale);

}  // namespace gm::platform
