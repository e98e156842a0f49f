// SPDX-License-Identifier: MIT
#pragma once

// What an icon painter receives besides the context: the target size, the colours, an extra
// scale, a rotation, two flips and a variant flag, and the transform that maps the painter's own
// path space into the target size. Value type: any thread (`color` reads the desktop palette
// and belongs on the main thread when no colour is given).

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/graphics/color.h"
#include "platform/graphics/drawing_context.h"

namespace gm::foundation {

struct CGContextOptions {
    std::int64_t flag = 0;  // a variant selector handed through to the painter
    platform::Size size;    // the target size in the context's user space
    std::optional<std::vector<platform::Color>> colors;  // the first one is the main colour
    double scale = 1;                                    // extra factor on the fitted path scale
    double rotate = 0;                                   // degrees about the centre of `size`
    bool flipH = false;                                  // mirror left to right within `size`
    bool flipV = false;                                  // mirror top to bottom within `size`

    // The values to change in `with`; an absent value keeps the field, so colours are never
    // removed through it.
    struct Changes {
        std::optional<std::int64_t> flag{};
        std::optional<platform::Size> size{};
        std::optional<std::vector<platform::Color>> colors{};
        std::optional<double> scale{};
        std::optional<double> rotate{};
        std::optional<bool> flipH{};
        std::optional<bool> flipV{};
    };

    // The first colour, or the desktop's primary text colour when there is none.
    platform::Color color() const;
    std::optional<platform::Color> colorAt(std::int64_t index) const;
    CGContextOptions with(const Changes& changes) const;
    // Flips, fits the path of `pathSize` into `size` (times `scale`), centres and rotates it.
    void apply(platform::DrawingContext& context, platform::Size pathSize) const;

    friend bool operator==(const CGContextOptions&, const CGContextOptions&) = default;
};

}  // namespace gm::foundation
