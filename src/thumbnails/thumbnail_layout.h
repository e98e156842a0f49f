// SPDX-License-Identifier: MIT
#pragma once

// The four layouts of a thumbnail grid (list rows, one column, justified rows, masonry
// columns) and the grid's natural size. Pure functions of the cards' geometry and the grid's
// settings, so they run without any view; main thread, like the cards.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "thumbnails/card_geometry.h"

namespace gm::thumbnails {

enum class LayoutMode { adaptive, masonry, list };

struct LayoutSettings {
    LayoutMode mode = LayoutMode::adaptive;
    // Cards per row (adaptive) or columns (masonry); 1 selects the single column.
    std::int64_t cardColumn = 2;
    // Gap between cards and around them, in points.
    double cardSpace = 6.0;
};

using CardList = std::span<CardGeometry* const>;

// Where a group of the laid-out cards starts: a justified row with the wide cards placed after
// it, or one card of a column. Cards before a group stay where they are when only cards from
// it on change, so a pass may start there.
struct LayoutGroup {
    // Position in the list of laid-out cards.
    std::size_t entry = 0;
    double y = 0;
};
using LayoutGroups = std::vector<LayoutGroup>;

class ThumbnailLayout {
  public:
    static constexpr double listRowHeight = 30;
    static constexpr double referenceHeight = 10000;
    static constexpr double missingSlotWeight = 1.2;
    static constexpr double idealRowExtra = 20;

    explicit ThumbnailLayout(LayoutSettings settings) : _s(settings) {}

    // Places the cards for a document of width w and answers the content size.
    Size layout(CardList cards, double w) const;
    // Whether a pass may start at a group: every layout but masonry's columns.
    bool resumable() const;
    // The group a pass over all the cards starts with.
    LayoutGroup firstGroup() const { return {0, _s.cardSpace}; }
    // Places `tail`, the laid-out cards from group `from` on, as layout() would place them
    // after the same cards before; `groups` keeps those before `from` and gets the ones begun
    // here. Only when resumable().
    Size layoutFrom(CardList tail, double w, LayoutGroup from, LayoutGroups& groups) const;
    Size layoutColumn(CardList cards, double w) const;
    Size layoutAdaptive(CardList cards, double w) const;
    Size layoutMasonry(CardList cards, double w) const;
    // One justified row at y; moves y below it.
    bool layoutRow(CardList row, bool isLast, double& y, double w) const;
    // Natural size of the grid in picture pixels plus spacing, whatever the mode.
    Size idealContentSize(CardList cards) const;
    // Whether the cards' sizes known so far give the natural size up to `height`: every card of
    // the rows that reach it from the top has its aspect (every card, when the grid is lower).
    bool idealKnownTo(CardList cards, double height) const;
    // How many cards from the first idealKnownTo can read for `height` at the most, as every
    // row adds at least its extra height: the cards after them need not be listed.
    std::size_t idealCardsTo(double height) const;

  private:
    Size columnFrom(CardList tail, double w, LayoutGroup from, LayoutGroups* groups) const;
    Size adaptiveFrom(CardList tail, double w, LayoutGroup from, LayoutGroups* groups) const;
    double wideRatio() const;
    struct RowMeasure {
        double available = 0;
        double thumbHeight = 0;
    };
    RowMeasure measureRow(CardList row, double w) const;
    void spreadRow(CardList row, double sum, double w) const;

    LayoutSettings _s;
};

}  // namespace gm::thumbnails
