// SPDX-License-Identifier: MIT
#pragma once

// The path language's operations: turn a list of commands into a path, and measure and fit
// sets of paths into a rectangle. Stateless; any thread (`fit` changes the list it is given, so
// no other thread may use that list meanwhile).

#include <optional>
#include <string_view>
#include <vector>

#include "icons/path_asset.h"
#include "platform/geometry/geometry.h"
#include "platform/graphics/path.h"

namespace gm::icons {

struct CGPathMaker {
    using Asset = PathAsset;

    CGPathMaker() = delete;

    // A new path holding the commands in order. A command with fewer numbers than its tag takes
    // is left out, and LL uses only its whole pairs, so no number past a command's own is read.
    static platform::Path make(const std::vector<Asset>& assets);
    // The union box of the paths' tight boxes; the right and bottom edges start at 0, so the
    // box always reaches x = 0 and y = 0. Empty paths add nothing.
    static platform::Rect bounds(const std::vector<platform::Path>& paths);
    // The scale that fits the paths, measured from the origin of their space, into w x h.
    static double fitScale(const std::vector<platform::Path>& paths, double width, double height);
    // Scales the paths (from `source`, else their bounds) to fit `target`, centred; replaces
    // each path by its transformed copy and gives the scale (1, and no change, when it is 1).
    static double fit(std::vector<platform::Path>& paths, std::optional<platform::Rect> source,
                      const platform::Rect& target);
};

}  // namespace gm::icons
