// SPDX-License-Identifier: MIT
// The document's pass over the cards whose size arrived: it starts at the group of the first
// of them and keeps every card before it where it was, so that a grid whose sizes arrive in
// order, a hundred thousand of them, is laid out in time that grows with the cards once rather
// than at every frame. It places the cards as the full pass would.
#include <algorithm>

#include "platform/layers/transaction.h"
#include "thumbnails/thumbnail_document.h"

namespace gm::thumbnails {

void ThumbnailDocument::forgetPass() {
    _pass.reset();
    if (!_positions.empty()) _positions.clear();
}

bool ThumbnailDocument::arrivedPositions(std::vector<std::size_t>& positions) {
    if (_positions.empty()) {
        _positions.reserve(_cards.size());
        for (std::size_t i = 0; i < _cards.size(); ++i) _positions.emplace(_cards[i].get(), i);
    }
    for (const ThumbnailCard* card : _arrived) {
        const auto found = _positions.find(card);
        // (a card answered before it joined the cards, or one that left since)
        if (found == _positions.end()) return false;
        positions.push_back(found->second);
    }
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    return true;
}

std::vector<std::size_t> ThumbnailDocument::passCandidates(
    const LayoutGroup& from, const std::vector<std::size_t>& arrived) const {
    const auto first = _pass->laidOut.begin() + static_cast<std::ptrdiff_t>(from.entry);
    std::vector<std::size_t> candidates;
    candidates.reserve(static_cast<std::size_t>(_pass->laidOut.end() - first) + arrived.size());
    std::set_union(first, _pass->laidOut.end(), arrived.begin(), arrived.end(),
                   std::back_inserter(candidates));
    return candidates;
}

// The first card laid out in the groups before `groupEnd` that meets the visible rect, looked
// for only in the groups whose span of the page meets it.
const CardGeometry* ThumbnailDocument::anchorInGroups(std::size_t groupEnd,
                                                      const platform::Rect& visible) const {
    const LayoutGroups& groups = _pass->groups;
    // Group j spans from its y to the next group's.
    auto j = static_cast<std::size_t>(
        std::upper_bound(groups.begin(), groups.begin() + static_cast<std::ptrdiff_t>(groupEnd),
                         visible.minY(), [](double y, const LayoutGroup& g) { return y < g.y; }) -
        groups.begin());
    if (j > 0) --j;
    for (; j < groupEnd && groups[j].y <= visible.maxY(); ++j) {
        const std::size_t end = j + 1 < groups.size() ? groups[j + 1].entry : _pass->laidOut.size();
        for (std::size_t e = groups[j].entry; e < end; ++e) {
            const CardGeometry& card = _cards[_pass->laidOut[e]]->geometry();
            if (card.isLaidOut() && card.frame.intersects(visible)) return &card;
        }
    }
    return nullptr;
}

// A copy: a refresh under way may hold the index it was given.
void ThumbnailDocument::extendFrameIndex(const std::vector<std::size_t>& candidates) {
    if (!_frameIndex || candidates.empty()) return;
    auto index = std::make_shared<CardFrameIndex>(*_frameIndex);
    index->truncate(candidates.front());
    for (std::size_t i : candidates) {
        if (!index->add(i, _cards[i]->frame())) {
            _frameIndex.reset();
            return;
        }
    }
    _frameIndex = std::move(index);
}

bool ThumbnailDocument::layoutArrivals() {
    const double w = layoutWidth();
    std::vector<std::size_t> arrived;
    if (!_pass || _pass->width != w || _arrived.empty() || !arrivedPositions(arrived)) return false;
    // The group holding the first card laid out at or after the first arrival, or the last
    // group, which an arrival after every laid-out card joins.
    const ThumbnailLayout layout(_settings);
    const auto firstAfter = static_cast<std::size_t>(
        std::lower_bound(_pass->laidOut.begin(), _pass->laidOut.end(), arrived.front()) -
        _pass->laidOut.begin());
    const auto group =
        std::upper_bound(_pass->groups.begin(), _pass->groups.end(), firstAfter,
                         [](std::size_t entry, const LayoutGroup& g) { return entry < g.entry; });
    const std::size_t groupIndex =
        group == _pass->groups.begin()
            ? 0
            : static_cast<std::size_t>(group - _pass->groups.begin()) - 1;
    const LayoutGroup from =
        _pass->groups.empty() ? layout.firstGroup() : _pass->groups[groupIndex];
    const std::vector<std::size_t> candidates = passCandidates(from, arrived);
    for (std::size_t i : candidates)
        if (_cards[i]->isInvalid()) return false;

    // The card that keeps its place on screen, as the full pass finds it: the first laid-out
    // card in view, in the groups before `from` or else among the candidates.
    const platform::Rect visible = visibleRect();
    const CardGeometry* anchor =
        _pass->groups.empty() ? nullptr : anchorInGroups(groupIndex, visible);
    const bool anchorKept = anchor != nullptr;
    double anchorY = anchor ? anchor->frame.y() : 0;

    std::vector<CardGeometry*> tail;
    std::vector<std::size_t> laidOut;
    for (std::size_t i : candidates) {
        _cards[i]->setContainerWidth(w);
        CardGeometry& card = _cards[i]->geometry();
        if (!card.thumbAspect()) {
            card.frame = Rect();
            card.hidden = true;
            continue;
        }
        if (!anchor && card.isLaidOut() && card.frame.intersects(visible)) {
            anchor = &card;
            anchorY = card.frame.y();
        }
        tail.push_back(&card);
        laidOut.push_back(i);
    }
    const Size content = layout.layoutFrom(tail, w, from, _pass->groups);
    // Content that overflows only now keeps clear of the scroller: every card moves.
    if (scrollerRoom() > 0 && w == bounds().width() && content.height > visibleHeight())
        return false;
    _pass->laidOut.resize(from.entry);
    _pass->laidOut.insert(_pass->laidOut.end(), laidOut.begin(), laidOut.end());
    {
        platform::TransactionScope transaction;
        platform::Transaction::setDisableActions(true);
        for (std::size_t i : candidates) _cards[i]->applyGeometry();
    }
    extendFrameIndex(candidates);
    _lastPassCards = candidates.size();
    _arrived.clear();
    _needsLayout = false;
    setContentHeight(content.height);
    if (!keepHeldCard() && anchor && _scroller) {
        const double d = anchorKept ? 0 : anchor->frame.y() - anchorY;
        const double bottom = std::max(0.0, content.height - visible.height());
        _scroller->setDocumentOffsetY(std::clamp(visible.minY() + d, 0.0, bottom));
    }
    setNeedsRefreshDisplay();
    return true;
}

}  // namespace gm::thumbnails
