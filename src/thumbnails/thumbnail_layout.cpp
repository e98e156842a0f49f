// SPDX-License-Identifier: MIT
#include "thumbnails/thumbnail_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace gm::thumbnails {

namespace {

// A row that cannot be measured (no usable aspect, or less room than its gaps) still gets
// a height, so no frame ever holds an infinite or NaN size.
constexpr double fallbackRowHeight = 1;

// A card whose aspect is not known yet counts as 0 wide, so it takes no share when measureRow
// divides the room of a row.
double widthAtReference(const CardGeometry& card) {
    const auto& aspect = card.thumbAspect();
    return aspect ? aspect->sizeForHeight(ThumbnailLayout::referenceHeight).width : 0;
}

// An unknown aspect gives 0, which is never above wideRatio, so such a card joins an ordinary row.
double ratioOf(const CardGeometry& card) {
    return card.thumbAspect() ? card.thumbAspect()->ratio() : 0;
}

}  // namespace

Size ThumbnailLayout::layout(CardList cards, double w) const {
    // The column setting goes before the mode. With one column a list still gets its fixed rows,
    // as columnFrom looks at the mode itself.
    if (_s.cardColumn == 1) return layoutColumn(cards, w);
    switch (_s.mode) {
        case LayoutMode::adaptive:
            return layoutAdaptive(cards, w);
        case LayoutMode::masonry:
            return layoutMasonry(cards, w);
        case LayoutMode::list:
            break;
    }
    return layoutColumn(cards, w);
}

bool ThumbnailLayout::resumable() const {
    return _s.cardColumn == 1 || _s.mode != LayoutMode::masonry;
}

Size ThumbnailLayout::layoutFrom(CardList tail, double w, LayoutGroup from,
                                 LayoutGroups& groups) const {
    // The search needs groups in ascending order of entry, which holds because each pass appends
    // them as it walks the cards. With groups at 0, 2, 4 and 6 and a start at 4, those at 0 and 2
    // stay, and the pass adds 4 again as its first.
    const auto kept = std::partition_point(
        groups.begin(), groups.end(), [&](const LayoutGroup& g) { return g.entry < from.entry; });
    groups.erase(kept, groups.end());
    if (_s.cardColumn != 1 && _s.mode == LayoutMode::adaptive)
        return adaptiveFrom(tail, w, from, &groups);
    return columnFrom(tail, w, from, &groups);
}

Size ThumbnailLayout::layoutColumn(CardList cards, double w) const {
    return columnFrom(cards, w, firstGroup(), nullptr);
}

// Stacks the cards from from.y down. A card that layoutToWidth turns down still gets its group,
// but y stays put, so the next card starts at the same height.
Size ThumbnailLayout::columnFrom(CardList tail, double w, LayoutGroup from,
                                 LayoutGroups* groups) const {
    const double s = _s.cardSpace;
    // A document narrower than its two side gaps gives a width of 0 instead of a negative one.
    const double inner = std::max(0.0, w - 2 * s);
    double y = from.y;
    for (std::size_t i = 0; i < tail.size(); ++i) {
        CardGeometry* card = tail[i];
        if (groups) groups->push_back({from.entry + i, y});
        if (_s.mode == LayoutMode::list) {
            card->frame = Rect(s, y, inner, listRowHeight);
            y += listRowHeight + s;
        } else if (card->layoutToWidth(inner, {s, y})) {
            y += card->frame.height() + s;
        }
    }
    // Here y already holds the gap below the last card, so no more is added. The floor at 0
    // matters only when a negative cardSpace pulls y up.
    return {w, std::max(0.0, y)};
}

double ThumbnailLayout::wideRatio() const {
    // Two columns give 3 and five give 5: a picture must be wider than a whole row of squares, and
    // wider than 3 to 1, to count as wide.
    return std::max(3.0, static_cast<double>(_s.cardColumn));
}

Size ThumbnailLayout::layoutAdaptive(CardList cards, double w) const {
    return adaptiveFrom(cards, w, firstGroup(), nullptr);
}

// Fills rows of cardColumn cards and holds back the wide ones met meanwhile, to place them under
// the row. With two columns and ratios 1.5, 4 and 1, the first and third card share a row and the
// second follows below it.
Size ThumbnailLayout::adaptiveFrom(CardList tail, double w, LayoutGroup from,
                                   LayoutGroups* groups) const {
    const double s = _s.cardSpace;
    double y = from.y;
    std::vector<CardGeometry*> row, wide;
    const std::size_t n = tail.size();
    for (std::size_t i = 0; i < n; ++i) {
        CardGeometry* card = tail[i];
        // A group begins only where no card is waiting. A pass resumed at a later point would miss
        // the cards held back before it.
        if (groups && row.empty() && wide.empty()) groups->push_back({from.entry + i, y});
        const bool last = i + 1 == n;
        // A wide card waits only for a row it would break: met before any row, it takes its
        // own row at once, so pictures sorted widest first keep their order on screen.
        if (ratioOf(*card) > wideRatio() && row.empty() && wide.empty() && !last) {
            layoutRow(std::span(&card, 1), false, y, w);
            continue;
        }
        (ratioOf(*card) > wideRatio() ? wide : row).push_back(card);
        // Held-back wide cards do not count towards a full row. The last card flushes whatever has
        // gathered, so no card is left without a frame.
        if (static_cast<std::int64_t>(row.size()) < _s.cardColumn && !last) continue;
        layoutRow(row, last, y, w);
        row.clear();
        for (CardGeometry* alone : wide) layoutRow(std::span(&alone, 1), false, y, w);
        wide.clear();
    }
    // Every row has added its own gap below, so the content ends two gaps under the last one.
    return {w, y + s};
}

ThumbnailLayout::RowMeasure ThumbnailLayout::measureRow(CardList row, double w) const {
    const double s = _s.cardSpace;
    const double c = static_cast<double>(_s.cardColumn);
    // The gaps are those of a full row, c + 1 of them, even when the row holds fewer cards. A
    // width of 618 with two columns and a gap of 6 leaves 600 before padding.
    double available = w - s * (c + 1);
    double total = 0;
    for (const CardGeometry* card : row) {
        const Insets e = card->padding();
        available -= e.left + e.right;
        total += widthAtReference(*card);
    }
    const double m = static_cast<double>(row.size());
    // Each empty slot counts as a card 12000 wide at the reference height, which keeps a lone card
    // from growing to the full width. Alone in a row of two with 600 to fill, a card 40000 wide
    // there gets floor(600 / 5.2) = 115.
    if (m < c) total += (c - m) * referenceHeight * missingSlotWeight;
    // Cards 10000 and 20000 wide at the reference height share 600 points at floor(600 / 3) = 200
    // high. A total of 0 makes the quotient infinite or NaN, and too little room makes it
    // negative; the check below turns all of these into the fallback.
    const double h = std::floor(available / (total / referenceHeight));
    return {available, std::isfinite(h) && h >= fallbackRowHeight ? h : fallbackRowHeight};
}

bool ThumbnailLayout::layoutRow(CardList row, bool isLast, double& y, double w) const {
    const double s = _s.cardSpace;
    const RowMeasure measure = measureRow(row, w);
    double x = s, rowHeight = 0, sum = 0;
    for (CardGeometry* card : row) {
        card->layoutToHeight(measure.thumbHeight, {x, y});
        sum += card->frame.width();
        x += card->frame.width() + s;
        // Cards of one thumbnail height may still differ in frame height, so the tallest frame
        // decides where the next row starts.
        rowHeight = std::max(rowHeight, card->frame.height());
    }
    // The rounded-down height tends to leave a few points over, which go into the gaps. The last
    // row is left alone and stays packed to the left with plain gaps.
    if (!isLast && (row.size() == 1 || sum != measure.available)) spreadRow(row, sum, w);
    y += rowHeight + s;
    return true;
}

// Spreads a full row's leftover width over its gaps, or stretches a row of one card.
void ThumbnailLayout::spreadRow(CardList row, double sum, double w) const {
    const double s = _s.cardSpace;
    if (row.size() == 1) {
        // Only the frame widens; the height found by measureRow stays.
        row[0]->frame.size.width = w - 2 * s;
        return;
    }
    // Without this, size() - 1 would wrap round for an empty row.
    if (row.empty()) return;
    // With a width of 618, a gap of 6 and two cards that sum to 596, the gap becomes 10, and the
    // second card ends at 612, one cardSpace short of the edge.
    const double gap = (w - 2 * s - sum) / static_cast<double>(row.size() - 1);
    double x = s;
    for (CardGeometry* card : row) {
        card->frame.origin.x = x;
        x += card->frame.width() + gap;
    }
}

// Each card goes to the column that is shortest so far, so a card's place depends on all the cards
// before it. That is why resumable() rules this layout out.
Size ThumbnailLayout::layoutMasonry(CardList cards, double w) const {
    const double s = _s.cardSpace;
    // At least one column, or the division below would be by zero and next[0] would not exist.
    const std::int64_t k = std::max<std::int64_t>(1, _s.cardColumn);
    const double kd = static_cast<double>(k);
    const double columnWidth = std::max(0.0, (w - s * (kd + 1)) / kd);
    std::vector<Point> next(static_cast<std::size_t>(k));
    for (std::size_t j = 0; j < next.size(); ++j)
        next[j] = {k == 1 ? 0 : s + static_cast<double>(j) * (columnWidth + s), 0};
    double height = 0;
    for (CardGeometry* card : cards) {
        std::size_t best = 0;
        // The strict comparison gives a tie to the leftmost column, so the first cards run from
        // left to right.
        for (std::size_t j = 1; j < next.size(); ++j)
            if (next[j].y < next[best].y) best = j;
        if (card->layoutToWidth(columnWidth, next[best]))
            next[best].y = next[best].y + card->frame.height() + s;
        height = std::max(height, next[best].y);
    }
    return {w, height};
}

bool ThumbnailLayout::idealKnownTo(CardList cards, double height) const {
    const auto k = static_cast<std::size_t>(std::max<std::int64_t>(1, _s.cardColumn));
    double total = 0;
    // Rows are added up as idealContentSize does, and the loop ends once they reach the height.
    // For a height of 500, two columns, pictures 300 high and a gap of 6, a row adds 326, so only
    // the first four cards need an aspect.
    for (std::size_t first = 0; first < cards.size() && total < height; first += k) {
        double rowHeight = 0;
        for (const CardGeometry* card : cards.subspan(first, std::min(k, cards.size() - first))) {
            if (!card->thumbAspect()) return false;
            rowHeight = std::max(rowHeight, card->thumbAspect()->height());
        }
        total += idealRowExtra + rowHeight + _s.cardSpace;
    }
    return true;
}

std::size_t ThumbnailLayout::idealCardsTo(double height) const {
    const auto k = static_cast<std::size_t>(std::max<std::int64_t>(1, _s.cardColumn));
    // The lowest a row can be: its extra height with a picture of no height. A positive gap is
    // left out, which only raises the count; a negative one must count, as it makes rows lower.
    const double leastRow = idealRowExtra + std::min(0.0, _s.cardSpace);
    if (!(height > 0)) return 0;
    // A height of 500 with a gap of 6 gives floor(500 / 20) + 1 = 26 rows, which is 52 cards at
    // two per row.
    const double rows = std::floor(height / leastRow) + 1;
    constexpr auto all = std::numeric_limits<std::size_t>::max();
    // Tested before the cast, since converting a double that does not fit is undefined and rows *
    // k could overflow. A gap of -20 or less, or an infinite height, ends here and asks for all
    // cards.
    if (!(leastRow > 0) || !(rows < static_cast<double>(all / k))) return all;
    return static_cast<std::size_t>(rows) * k;
}

Size ThumbnailLayout::idealContentSize(CardList cards) const {
    const double s = _s.cardSpace;
    const auto k = static_cast<std::size_t>(std::max<std::int64_t>(1, _s.cardColumn));
    double widest = 0, total = 0;
    for (std::size_t first = 0; first < cards.size(); first += k) {
        double rowWidth = 0, rowHeight = 0;
        for (const CardGeometry* card : cards.subspan(first, std::min(k, cards.size() - first))) {
            // Cards without an aspect add nothing, and a row made only of them is skipped below,
            // so the size grows as aspects become known.
            if (!card->thumbAspect()) continue;
            rowWidth += card->thumbAspect()->width() + s;
            rowHeight = std::max(rowHeight, card->thumbAspect()->height());
        }
        if (rowWidth <= 0) continue;
        // Pictures of 400x300 and 200x300 with a gap of 6 give a row 612 wide, hence a width of
        // 624, and add 326 to the height.
        widest = std::max(widest, rowWidth + 2 * s);
        total += idealRowExtra + rowHeight + s;
    }
    return {widest, total};
}

}  // namespace gm::thumbnails
