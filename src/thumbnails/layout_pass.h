// SPDX-License-Identifier: MIT
#pragma once

// One full layout pass of a thumbnail document, kept apart from the view so it can be tested:
// it sweeps the cards, lays out those with an aspect, and works out the scroll offset that
// keeps the first visible card where it was on screen. The document applies the result.
// Main thread.

#include <cstddef>
#include <optional>
#include <vector>

#include "thumbnails/thumbnail_layout.h"

namespace gm::thumbnails {

struct LayoutPassCard {
    CardGeometry* geometry = nullptr;
    // The card's item is gone: the card leaves the document.
    bool invalid = false;
};

struct LayoutPassResult {
    enum class Outcome { zeroWidth, noCards, laidOut };
    Outcome outcome = Outcome::noCards;
    // Indexes (into the cards passed in) of the invalid cards to take out of the document.
    std::vector<std::size_t> dropped;
    Size content;
    // New y of the clip view's bounds origin, when a card in view anchors the pass.
    std::optional<double> scrollY;
    // Indexes of the cards laid out, in order, and the groups they fell into, from which a
    // later pass may start; no groups when the layout cannot start from one (masonry).
    std::vector<std::size_t> laidOut;
    LayoutGroups groups;
};

// w: the document's width; visible: its visible rect before anything moves.
LayoutPassResult runLayoutPass(const LayoutSettings& settings, std::vector<LayoutPassCard> cards,
                               double w, Rect visible);

}  // namespace gm::thumbnails
