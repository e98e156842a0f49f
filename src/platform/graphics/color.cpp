// SPDX-License-Identifier: MIT
#include "platform/graphics/color.h"

#include <algorithm>
#include <cmath>

namespace gm::platform {
namespace {
std::uint32_t channel(double v) {
    return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
}
}  // namespace

std::uint32_t Color::argb32() const {
    return channel(alpha) << 24 | channel(red) << 16 | channel(green) << 8 | channel(blue);
}

}  // namespace gm::platform
