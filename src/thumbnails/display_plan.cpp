// SPDX-License-Identifier: MIT
#include "thumbnails/display_plan.h"

#include <algorithm>
#include <cmath>

#include "thumbnails/display_card.h"

namespace gm::thumbnails {

namespace {

// Saturating, so that absurd byte counts cannot wrap the total back under the budget.
std::uint64_t addCost(std::uint64_t total, std::uint64_t cost) {
    return total > UINT64_MAX - cost ? UINT64_MAX : total + cost;
}

// A band without height holds nothing: a slow queue gives the preload band no height to stop
// preloading, and a card straddling its edge must not be warmed all the same.
bool meets(const Rect& frame, const Rect& band) {
    return band.height() > 0 && frame.intersects(band);
}

}  // namespace

// The display band's cards are counted first, wherever they lie in document order: preload
// candidates above the band (scrolling down) would otherwise be admitted against a total that
// does not hold the band yet, and the two together could pass the budget.
DisplayPlan DisplayPlanner::plan(const std::vector<PlanCard>& cards, const DisplayBands& bands,
                                 Rect visible, std::uint64_t budget) {
    DisplayPlan out;
    std::vector<bool> inDisplay(cards.size(), false);
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const PlanCard& card = cards[i];
        if (card.frame == Rect() || !card.frame.intersects(bands.display)) continue;
        inDisplay[i] = true;
        const bool onScreen = card.frame.intersects(visible);
        if (card.hidden)
            out.display.push_back({i, onScreen ? onScreenPriority : offScreenPriority});
        else if (onScreen)
            out.raise.push_back(i);
        out.cost = addCost(out.cost, card.memoryCost);
    }
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const PlanCard& card = cards[i];
        if (card.frame == Rect() || inDisplay[i]) continue;
        if (meets(card.frame, bands.preload) && card.hidden && out.cost < budget) {
            out.cost = addCost(out.cost, card.memoryCost);
            if (out.cost < budget) {
                out.preload.push_back(i);
                continue;
            }
        }
        if (!card.hidden) out.unload.push_back(i);
    }
    return out;
}

bool CardFrameIndex::add(std::size_t position, const Rect& frame) {
    if (frame == Rect()) return true;
    const double top = frame.minY();
    const double bottom = frame.maxY();
    if (!(top <= bottom)) return false;
    if (!_tops.empty() && !(top >= _tops.back() && bottom >= _bottoms.back())) return false;
    _positions.push_back(position);
    _tops.push_back(top);
    _bottoms.push_back(bottom);
    return true;
}

void CardFrameIndex::truncate(std::size_t position) {
    const auto kept = static_cast<std::size_t>(
        std::lower_bound(_positions.begin(), _positions.end(), position) - _positions.begin());
    _positions.resize(kept);
    _tops.resize(kept);
    _bottoms.resize(kept);
}

// Both edges never decrease, so the cards ending above the span come first and those starting
// below it last; the edges themselves are kept, the exact test is the caller's.
std::pair<std::size_t, std::size_t> CardFrameIndex::spanning(double top, double bottom) const {
    if (!(top <= bottom)) return {0, 0};
    const auto first = std::lower_bound(_bottoms.begin(), _bottoms.end(), top);
    const auto last = std::upper_bound(_tops.begin(), _tops.end(), bottom);
    const auto from = static_cast<std::size_t>(first - _bottoms.begin());
    const auto to = static_cast<std::size_t>(last - _tops.begin());
    return {from, std::max(from, to)};
}

std::uint64_t DisplayPlanner::preloadPriority(Rect frame, Rect visible) {
    const double distance = std::abs(frame.midY() - visible.midY());
    if (!(distance >= 1)) return 1;
    if (distance >= 1.8e19) return UINT64_MAX;
    return static_cast<std::uint64_t>(distance);
}

}  // namespace gm::thumbnails
