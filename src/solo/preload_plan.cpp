// SPDX-License-Identifier: MIT
#include "solo/preload_plan.h"

#include <algorithm>
#include <cstdlib>

namespace gm::solo {

// Picks where a walk over a picture list starts and its signed step, then runs the walk against a
// PreloadTarget. The walk loads pictures while the step count lasts, frees the rest of that side,
// then frees the other side from its far end inward. Both freeing passes spend the same budget, so
// pictures met first have first claim on it.
PreloadStart planPreload(std::int64_t previous, std::int64_t index, double averageWorkTime) {
    if (previous < 0) return {std::max<std::int64_t>(0, index - 1), 3};
    std::int64_t step = 3;
    if (averageWorkTime > 0.3) {
        step = 2;
    } else if (averageWorkTime < 0.01) {
        step = 5;
    }
    if (index < previous) step = -step;
    return {index, step};
}

namespace {

// Frees one picture: released while the budget lasts (only unloads count), then unloaded.
void free(PreloadTarget& target, std::int64_t index, std::int64_t& keep) {
    if (keep > 0) {
        if (target.release(index)) --keep;
        return;
    }
    target.unload(index);
}

}  // namespace

void walkPreload(std::int64_t count, std::int64_t start, std::int64_t step, std::int64_t keep,
                 PreloadTarget& target) {
    const std::int64_t d = step < 1 ? -1 : 1;
    std::int64_t n = std::llabs(step);
    for (std::int64_t k = start; k >= 0 && k < count; k += d, --n) {
        if (n > 0) {
            const auto priority =
                static_cast<std::uint64_t>(std::max<std::int64_t>(1, std::llabs(k - start)));
            // With count 10, start 4 and step -3 this loads 4, 3 and 2 at priorities 1, 1 and 2;
            // then 1, 0 and 9 down to 5 are freed.
            target.load(k, priority);
        } else {
            free(target, k, keep);
        }
    }
    const auto shortOfStart = [&](std::int64_t k) { return d > 0 ? k < start : k > start; };
    for (std::int64_t k = d > 0 ? 0 : count - 1; k >= 0 && k < count && shortOfStart(k); k += d) {
        free(target, k, keep);
    }
}

}  // namespace gm::solo
