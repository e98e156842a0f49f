// SPDX-License-Identifier: MIT
#pragma once

// Decides, for one display refresh, which cards are shown, preloaded or unloaded, against the
// bands and the memory budget. Works on plain card states so the rules are testable without
// layers; the document applies the plan. Main thread.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "thumbnails/display_bands.h"

namespace gm::thumbnails {

struct PlanCard {
    Rect frame;
    bool hidden = true;
    std::uint64_t memoryCost = 0;
};

struct DisplayOrder {
    std::size_t index = 0;
    // 4 for a card on screen, 5 for one only in the display band.
    int priority = 4;
};

struct DisplayPlan {
    // Cards to unhide and display now, in document order.
    std::vector<DisplayOrder> display;
    // Cards to hide now; the document unloads them after the loading delay.
    std::vector<std::size_t> unload;
    // Shown cards on screen, displayed earlier perhaps off it: a load of theirs that still
    // waits is wanted at the screen's priority now.
    std::vector<std::size_t> raise;
    // Hidden cards to warm after the loading delay, within the budget.
    std::vector<std::size_t> preload;
    std::uint64_t cost = 0;
};

class DisplayPlanner {
  public:
    static constexpr int onScreenPriority = 4;
    static constexpr int offScreenPriority = 5;

    static DisplayPlan plan(const std::vector<PlanCard>& cards, const DisplayBands& bands,
                            Rect visible, std::uint64_t budget);
    // Cards nearer the view's centre load first; never 0, which the queue reserves.
    static std::uint64_t preloadPriority(Rect frame, Rect visible);
};

}  // namespace gm::thumbnails
