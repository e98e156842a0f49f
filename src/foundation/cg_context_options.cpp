// SPDX-License-Identifier: MIT
#include "foundation/cg_context_options.h"

#include <algorithm>
#include <numbers>

#include "platform/graphics/appearance.h"

namespace gm::foundation {

// Answers colour lookups, makes altered copies of the options and prepares a context so that a
// painter can draw in its own path coordinates.
platform::Color CGContextOptions::color() const {
    if (colors && !colors->empty()) return colors->front();
    return platform::labelColor();
}

std::optional<platform::Color> CGContextOptions::colorAt(std::int64_t index) const {
    if (!colors || index < 0 || index >= static_cast<std::int64_t>(colors->size())) {
        return std::nullopt;
    }
    return (*colors)[static_cast<std::size_t>(index)];
}

CGContextOptions CGContextOptions::with(const Changes& c) const {
    // An empty list still counts as given: it replaces the colours, and color() then falls back to
    // the label colour.
    return {c.flag.value_or(flag),   c.size.value_or(size),     c.colors ? c.colors : colors,
            c.scale.value_or(scale), c.rotate.value_or(rotate), c.flipH.value_or(flipH),
            c.flipV.value_or(flipV)};
}

void CGContextOptions::apply(platform::DrawingContext& context, platform::Size pathSize) const {
    const double w = size.width, h = size.height;
    if (flipH) context.concat({-1, 0, 0, 1, w, 0});
    if (flipV) context.concat({1, 0, 0, -1, 0, h});
    // Both sides of pathSize are divisors and must not be zero. A 20 x 20 path in 100 x 50 at
    // scale 1 gives s = 2.5, tx = 25 and ty = 0.
    const double s = std::min(w / pathSize.width, h / pathSize.height) * scale;
    const double tx = (w - pathSize.width * s) / 2;
    const double ty = (h - pathSize.height * s) / 2;
    if (rotate != 0) {
        // Comes after the flips and before the fit, so the pivot is the target's centre, and a
        // single flip also mirrors the direction of the turn.
        context.translate(w / 2, h / 2);
        context.rotate(std::numbers::pi * rotate / 180);
        context.translate(-w / 2, -h / 2);
    }
    if (tx != 0 || ty != 0) context.translate(tx, ty);
    if (s != 1) context.scale(s, s);
}

}  // namespace gm::foundation
