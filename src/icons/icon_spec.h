// SPDX-License-Identifier: MIT
#pragma once

// One row of the icon table: an icon's path size, its path programs (in the text form of the
// path language) and its drawing steps. The table is constant data: any thread.

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "icons/icon_id.h"
#include "icons/icon_step.h"
#include "icons/path_program.h"

namespace gm::icons {

inline constexpr std::size_t kMaxIconPaths = 6;
inline constexpr std::size_t kMaxIconSteps = 28;

struct IconSpec {
    IconId id;
    std::string_view name;
    double width;  // path space, in path units
    double height;
    std::array<std::string_view, kMaxIconPaths> paths;
    std::array<IconStep, kMaxIconSteps> steps;
    // For a variant that takes its base's path size when it is made (the base is made first).
    bool sizeFromBase = false;
    IconId base = IconId::openInApp;

    constexpr std::size_t pathCount() const {
        std::size_t n = 0;
        while (n < paths.size() && !paths[n].empty()) ++n;
        return n;
    }
};

// The rows of the file, picture and window icons, and of the display, navigation and window
// icons, each in the order of IconId.
std::span<const IconSpec> fileIconSpecs();
std::span<const IconSpec> displayIconSpecs();
// The row of one icon.
const IconSpec& iconSpec(IconId id);

// Compile-time checks of a table: every path program parses, every step names a path that
// exists, and the rows stand in IconId order starting at `first`. Gives the index of the first
// row that fails, or -1.
constexpr bool specPathsAreValid(const IconSpec& spec) {
    const std::size_t count = spec.pathCount();
    for (std::size_t i = 0; i < count; ++i) {
        if (!checkPathProgram(spec.paths[i]).ok()) return false;
    }
    for (const IconStep& step : spec.steps) {
        if (count < 32 && (step.paths >> count) != 0) return false;
    }
    return true;
}

template <std::size_t N>
constexpr int firstInvalidRow(const std::array<IconSpec, N>& table, IconId first) {
    for (std::size_t i = 0; i < N; ++i) {
        const bool inOrder =
            static_cast<std::size_t>(table[i].id) == static_cast<std::size_t>(first) + i;
        if (!inOrder || !specPathsAreValid(table[i])) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace gm::icons
