// SPDX-License-Identifier: MIT
// The document's layout pass: cards placed by the layouts, the anchor card kept in place on
// screen, the content size handed to the scroll view, and a display refresh asked for.
#include <algorithm>

#include "platform/layers/transaction.h"
#include "thumbnails/layout_pass.h"
#include "thumbnails/thumbnail_document.h"

namespace gm::thumbnails {

namespace {

constexpr double animationDuration = 0.25;

}  // namespace

void ThumbnailDocument::setNeedsLayout() {
    _needsFullLayout = true;
    requestLayoutFrame();
}

void ThumbnailDocument::requestLayoutFrame() {
    if (_needsLayout) return;
    _needsLayout = true;
    std::weak_ptr<ThumbnailDocument> weak = self();
    platform::TimerService::current().requestFrame([weak] {
        if (auto document = weak.lock()) document->layoutIfNeeded();
    });
}

void ThumbnailDocument::sizeArrived(const ThumbnailCard* card) {
    _arrived.push_back(card);
    requestLayoutFrame();
    checkMeasured();
}

void ThumbnailDocument::layoutIfNeeded() {
    if (!_needsLayout) return;
    if (!_needsFullLayout && layoutArrivals()) return;
    layoutCards(false);
}

double ThumbnailDocument::scrollerRoom() const {
    return _scroller ? _scroller->scrollerRoom() : 0;
}

double ThumbnailDocument::visibleHeight() const {
    return _scroller ? _scroller->visibleArea().height() : bounds().height();
}

double ThumbnailDocument::layoutWidth() const {
    const double full = bounds().width();
    const double room = scrollerRoom();
    return room > 0 && _contentHeight > visibleHeight() ? full - room : full;
}

LayoutPassResult ThumbnailDocument::runLayoutAt(double w) {
    std::vector<LayoutPassCard> pass;
    pass.reserve(_cards.size());
    for (const ThumbnailCardPtr& card : _cards) {
        card->setContainerWidth(w);
        pass.push_back({&card->geometry(), card->isInvalid()});
    }
    _lastPassCards = pass.size();
    return runLayoutPass(_settings, std::move(pass), w, visibleRect());
}

std::pair<double, LayoutPassResult> ThumbnailDocument::runLayoutClearOfScroller(double full) {
    // Content that overflowed before is laid out clear of the scroller at once; content that
    // overflows only now is laid out once more, and so is content that no longer overflows (a
    // shrunk view compares the old content's height with its new one), which gets the
    // scroller's room back unless the full width would overflow again.
    double w = layoutWidth();
    LayoutPassResult result = runLayoutAt(w);
    if (scrollerRoom() > 0 && w == full && result.content.height > visibleHeight()) {
        w = full - scrollerRoom();
        return {w, runLayoutAt(w)};
    }
    if (w < full && result.content.height <= visibleHeight()) {
        LayoutPassResult wide = runLayoutAt(full);
        if (wide.content.height <= visibleHeight()) return {full, std::move(wide)};
        return {w, runLayoutAt(w)};
    }
    return {w, std::move(result)};
}

void ThumbnailDocument::layoutCards(bool animated) {
    _needsLayout = false;
    _needsFullLayout = false;
    _arrived.clear();
    _pass.reset();
    _lastPassCards = 0;
    const double full = bounds().width();
    if (full <= 0) return;
    // An emptied grid has nothing left to scroll: no scroller stays behind.
    if (_cards.empty()) return setContentHeight(0);
    auto [w, result] = runLayoutClearOfScroller(full);
    for (auto at = result.dropped.rbegin(); at != result.dropped.rend(); ++at) {
        takeOut(_cards[*at]);
        _cards.erase(_cards.begin() + static_cast<std::ptrdiff_t>(*at));
    }
    if (!result.dropped.empty() && _scroller) _scroller->documentDroppedCards();
    // The indexes of the pass are those of the cards before any was dropped.
    if (result.dropped.empty() && ThumbnailLayout(_settings).resumable())
        _pass = PassRecord{w, std::move(result.laidOut), std::move(result.groups)};
    {
        platform::TransactionScope transaction;
        if (animated)
            platform::Transaction::setAnimationDuration(animationDuration);
        else
            platform::Transaction::setDisableActions(true);
        // Rows and list lines follow the document order down the page; masonry's columns do
        // not, and neither do rows whose wide cards wait for a row of their own.
        auto index =
            _settings.mode == LayoutMode::masonry ? nullptr : std::make_shared<CardFrameIndex>();
        for (std::size_t i = 0; i < _cards.size(); ++i) {
            _cards[i]->applyGeometry();
            if (index && !index->add(i, _cards[i]->frame())) index.reset();
        }
        _frameIndex = std::move(index);
    }
    setContentHeight(result.content.height);
    if (!keepHeldCard() && result.scrollY && _scroller)
        _scroller->setDocumentOffsetY(*result.scrollY);
    setNeedsRefreshDisplay();
}

void ThumbnailDocument::holdInView(const ThumbnailCardPtr& card, double margin) {
    if (!card) return releaseHeldCard();
    _held = HeldCard{card, margin};
}

std::optional<double> ThumbnailDocument::heldCardOffset(double contentHeight) const {
    const ThumbnailCardPtr card = heldCard();
    if (!card || !card->isLaidOut()) return std::nullopt;
    const double bottom = std::max(0.0, contentHeight - visibleHeight());
    return std::clamp(card->frame().minY() - _held->margin, 0.0, bottom);
}

// The held card takes the place of the pass's anchor: a card revealed in a grid that is still
// filling in above it, or whose window is still taking its size, stays where it was put.
bool ThumbnailDocument::keepHeldCard() {
    const std::optional<double> y = heldCardOffset(_contentHeight);
    if (!y || !_scroller) return false;
    if (*y != _scroller->visibleArea().minY()) _scroller->setDocumentOffsetY(*y);
    return true;
}

platform::Size ThumbnailDocument::idealContentSize() const {
    if (_cards.empty()) return {};
    std::vector<CardGeometry*> list;
    list.reserve(_cards.size());
    for (const ThumbnailCardPtr& card : _cards) list.push_back(&card->geometry());
    return ThumbnailLayout(_settings).idealContentSize(list);
}

}  // namespace gm::thumbnails
