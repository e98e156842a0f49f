// SPDX-License-Identifier: MIT
// The document's layout pass: cards placed by the layouts, the anchor card kept in place on
// screen, the content size handed to the scroll view, and a display refresh asked for.
#include "platform/layers/transaction.h"
#include "thumbnails/layout_pass.h"
#include "thumbnails/thumbnail_document.h"

namespace gm::thumbnails {

namespace {

constexpr double animationDuration = 0.25;

}  // namespace

void ThumbnailDocument::setNeedsLayout() {
    if (_needsLayout) return;
    _needsLayout = true;
    std::weak_ptr<ThumbnailDocument> weak = self();
    platform::TimerService::current().requestFrame([weak] {
        if (auto document = weak.lock()) document->layoutIfNeeded();
    });
}

void ThumbnailDocument::layoutIfNeeded() {
    if (!_needsLayout) return;
    layoutCards(false);
}

LayoutPassResult ThumbnailDocument::runLayoutAt(double w) {
    std::vector<LayoutPassCard> pass;
    pass.reserve(_cards.size());
    for (const ThumbnailCardPtr& card : _cards) {
        card->setContainerWidth(w);
        pass.push_back({&card->geometry(), card->isInvalid()});
    }
    return runLayoutPass(_settings, std::move(pass), w, visibleRect());
}

void ThumbnailDocument::layoutCards(bool animated) {
    _needsLayout = false;
    const double full = bounds().width();
    if (full <= 0) return;
    // An emptied grid has nothing left to scroll: no scroller stays behind.
    if (_cards.empty()) return setContentHeight(0);
    // Content taller than the view shows the scroller over the right edge: the cards keep
    // clear of it. Content that overflowed before is laid out clear of it at once; content
    // that overflows only now is laid out once more.
    const double room = _scroller ? _scroller->scrollerRoom() : 0;
    const double visibleHeight = _scroller ? _scroller->visibleArea().height() : bounds().height();
    const bool overflowed = room > 0 && _contentHeight > visibleHeight;
    LayoutPassResult result = runLayoutAt(overflowed ? full - room : full);
    if (room > 0 && !overflowed && result.content.height > visibleHeight)
        result = runLayoutAt(full - room);
    for (auto at = result.dropped.rbegin(); at != result.dropped.rend(); ++at) {
        takeOut(_cards[*at]);
        _cards.erase(_cards.begin() + static_cast<std::ptrdiff_t>(*at));
    }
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
    if (result.scrollY && _scroller) _scroller->setDocumentOffsetY(*result.scrollY);
    setNeedsRefreshDisplay();
}

platform::Size ThumbnailDocument::idealContentSize() const {
    if (_cards.empty()) return {};
    std::vector<CardGeometry*> list;
    list.reserve(_cards.size());
    for (const ThumbnailCardPtr& card : _cards) list.push_back(&card->geometry());
    return ThumbnailLayout(_settings).idealContentSize(list);
}

}  // namespace gm::thumbnails
