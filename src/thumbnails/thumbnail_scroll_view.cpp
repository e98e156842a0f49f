// SPDX-License-Identifier: MIT
#include "thumbnails/thumbnail_scroll_view.h"

#include <algorithm>
#include <cmath>

#include "platform/views/scroll_metrics.h"
#include "widgets/empty_background_layer.h"
#include "widgets/event_monitors.h"

namespace gm::thumbnails {

using platform::ModifierFlags;
using platform::Point;
using platform::Rect;

ThumbnailScrollView::ThumbnailScrollView(const Rect& frame)
    : platform::VirtualScrollView(frame),
      _document(std::make_shared<ThumbnailDocument>(Rect({}, frame.size))) {
    // The document gets a plain pointer to this view, and the destructor clears it, because others
    // may hold the document for longer than the view lives.
    _document->setScroller(this);
    setContentView(_document);
    setAutoresizesSubviews(true);
    setHasVerticalScroller(true);
}

ThumbnailScrollView::~ThumbnailScrollView() {
    if (_animation) platform::TimerService::current().cancel(_animation);
    _document->setScroller(nullptr);
}

void ThumbnailScrollView::layout() {
    VirtualScrollView::layout();
    // The held card is put back before the document hears of the offset, so that it works from the
    // final one.
    _document->keepHeldCard();
    _document->scrollOffsetChanged();
}

// The title bar came or went over the view: a held card keeps its place below the visible top.
void ThumbnailScrollView::windowContentLayoutChanged() {
    VirtualScrollView::windowContentLayoutChanged();
    _document->keepHeldCard();
}

void ThumbnailScrollView::setDocumentContentSize(platform::Size size) {
    setContentSize(size);
}

void ThumbnailScrollView::setDocumentOffsetY(double y) {
    // The document counts from the visible top, the scroll view from under the title bar: with an
    // inset of 50, a y of 200 becomes an offset of 150. The base class is called directly because
    // this class's own scrollTo would release the held card.
    VirtualScrollView::scrollTo({scrollOffset().x, y - topContentInset()});
}

double ThumbnailScrollView::scrollerRoom() const {
    return hasVerticalScroller() ? platform::kScrollerThickness + scrollerEndInset() : 0;
}

void ThumbnailScrollView::scrollOffsetChanged() {
    _document->scrollOffsetChanged();
}

void ThumbnailScrollView::reloadItems(const std::vector<ThumbnailItem>& items,
                                      std::int64_t focusIndex, Then then, double timeout) {
    // An empty list clears the document, and a caller's handler is still passed to waitUntilFilled
    // in that case.
    if (items.empty())
        _document->removeAll();
    else
        _document->updateItems(items, focusIndex);
    if (then) _document->waitUntilFilled(std::move(then), timeout);
    updateEmptyBackground();
}

void ThumbnailScrollView::addItems(const std::vector<ThumbnailItem>& items) {
    _document->addItems(items);
    updateEmptyBackground();
}

void ThumbnailScrollView::removeItems(const std::vector<ThumbnailItem>& items) {
    _document->removeItems(items);
    updateEmptyBackground();
}

void ThumbnailScrollView::removeAll() {
    _document->removeAll();
    updateEmptyBackground();
}

// Must follow every change of the cards. Repeated calls are harmless: while the grid stays empty
// the layer already there is kept, and once cards exist it fades out and is let go.
void ThumbnailScrollView::updateEmptyBackground() {
    if (!_document->cards().empty()) {
        if (_emptyBackground) _emptyBackground->fadeOut();
        _emptyBackground = nullptr;
        return;
    }
    if (_emptyBackground) return;
    _emptyBackground = widgets::EmptyBackgroundLayer::make();
    _emptyBackground->isFlipped = isFlipped();
    // Index 0 puts the picture behind the view's other sublayers.
    layer()->insertSublayer(_emptyBackground, 0);
    // Centred now, and again whenever the view's size changes.
    _emptyBackground->layout();
    _emptyBackground->show(foundation::DisplayMode::solo, true);
}

// Scrolls a card to just below the visible top and flashes it. The card is prepared first, since
// its shape decides its frame; `then` gets false when there is no such card, when preparing fails
// or when the view has gone meanwhile.
void ThumbnailScrollView::reveal(const ThumbnailItem& item, bool onlyIfNeeded, bool animated,
                                 Then then) {
    const ThumbnailCardPtr card = _document->cardFor(item);
    if (!card) {
        if (then) then(false);
        return;
    }
    std::weak_ptr<ThumbnailScrollView> weak =
        std::static_pointer_cast<ThumbnailScrollView>(shared_from_this());
    card->prepare([weak, card, onlyIfNeeded, animated, then](bool ok) {
        const auto view = weak.lock();
        if (!ok || !view) {
            if (then) then(false);
            return;
        }
        // A frame of no size means the card has not been laid out yet, and its position would send
        // the scroll to the wrong place.
        if (card->frame().size.width == 0 && card->frame().size.height == 0)
            view->_document->layoutCards(false);
        // A card already wholly in view is neither scrolled, held nor flashed.
        if (onlyIfNeeded && view->documentVisibleRect().contains(card->frame())) {
            if (then) then(true);
            return;
        }
        // A card whose top is at 500 brings the view to 490. The hold is set only in the
        // completion, because scrollTo begins by releasing any held card.
        view->scrollTo(std::nullopt, card->frame().minY() - revealMargin, animated,
                       [weak, card, then] {
                           // Until the user scrolls, the card keeps the place it was given.
                           if (const auto shown = weak.lock())
                               shown->_document->holdInView(card, revealMargin);
                           card->flash();
                           if (then) then(true);
                       });
    });
}

// The offsets here are those of the visible area, clear of the title bar over the view: y 0
// puts the document's top just below the bar.
void ThumbnailScrollView::scrollTo(std::optional<double> x, double y, bool animated, Done then) {
    _document->releaseHeldCard();
    const Rect visible = documentVisibleRect();
    const Point origin = visible.origin;
    const platform::Size doc = _document->documentFrame().size;
    const platform::Size clip = visible.size;
    // Rounded to whole points, halves away from zero, then kept inside the document.
    double tx = std::round(x.value_or(origin.x)), ty = std::round(y);
    // The upper limit is applied first and 0 last: a document 400 high in a view of 600 has a
    // limit of -200, and the outer max brings that back to 0.
    tx = std::max(0.0, std::min(tx, doc.width - clip.width));
    ty = std::max(0.0, std::min(ty, doc.height - clip.height));
    // Nothing to move, but the completion still runs, at once. This is how reveal can flash a card
    // that is already in its place.
    if (Point{tx, ty} == origin) {
        if (then) then();
        return;
    }
    // Back from visible coordinates to the raw offset, which starts under the title bar.
    const Point target{tx, ty - topContentInset()};
    if (animated) {
        const double distance = std::max(std::abs(tx - origin.x), std::abs(ty - origin.y));
        // At 250 points a second, 50 points take 0.2 s, and everything beyond 75 points takes the
        // full 0.3 s. Moves of 12.5 points or less do not exceed the minimum and jump.
        const double duration = std::min(maxScrollDuration, distance / scrollSpeed);
        if (duration > minScrollDuration) return animateTo(target, duration, std::move(then));
    }
    VirtualScrollView::scrollTo(target);
    _document->setNeedsRefreshDisplay();
    if (then) then();
}

// Moves the offset on the frame clock from where it is to the target, easing in and out.
void ThumbnailScrollView::animateTo(Point target, double duration, Done then) {
    auto& timers = platform::TimerService::current();
    // Only one animation may drive the offset at a time. The completion of the one cancelled here
    // is not called.
    if (_animation) timers.cancel(_animation);
    const Point from = scrollOffset();
    const double start = timers.now();
    std::weak_ptr<ThumbnailScrollView> weak =
        std::static_pointer_cast<ThumbnailScrollView>(shared_from_this());
    _animation = timers.schedule(1.0 / 60, true, [weak, from, target, start, duration, then] {
        const auto view = weak.lock();
        if (!view) return;
        // Progress comes from the clock and not from a count of ticks, so late ticks do not
        // lengthen the move. The cap at 1 makes the last step land exactly on the target.
        const double t =
            std::min(1.0, (platform::TimerService::current().now() - start) / duration);
        // Slow at both ends: a quarter of the time covers about 0.16 of the way, half the time
        // covers half.
        const double k = t * t * (3 - 2 * t);
        view->VirtualScrollView::scrollTo(
            {from.x + (target.x - from.x) * k, from.y + (target.y - from.y) * k});
        if (t < 1) return;
        platform::TimerService::current().cancel(view->_animation);
        // Cleared before the completion runs, so that an animation started from there keeps its
        // own id.
        view->_animation = 0;
        view->_document->setNeedsRefreshDisplay();
        if (then) then();
    });
}

void ThumbnailScrollView::liveScroll(platform::LiveScrollPhase phase) {
    switch (phase) {
        case platform::LiveScrollPhase::willStart:
            // From here on the user decides the position, so the held card must not pull the view
            // back. The point noted next lets the first scroll step tell its direction.
            _document->releaseHeldCard();
            _lastScrollPoint = documentVisibleRect().origin;
            break;
        case platform::LiveScrollPhase::didEnd:
            _document->setNeedsRefreshDisplay();
            break;
        case platform::LiveScrollPhase::didScroll:
            liveScrolled();
            break;
    }
}

// Refreshes only when the view comes within half its height of the last display band's edge.
void ThumbnailScrollView::liveScrolled() {
    const double y = documentVisibleRect().origin.y;
    const double hv = bounds().height();
    const double hd = _document->documentFrame().height();
    const Rect band = _document->itemsDisplayRect();
    if (y > _lastScrollPoint.y) {
        // Scrolling down, with a view 600 high and a band ending at 2000, the refresh comes once y
        // passes 1100. In the last view height of the document no refresh is asked for.
        if (y < hd - hv && band.maxY() - hv - y < 0.5 * hv) _document->setNeedsRefreshDisplay();
    } else if (y > hv && y - band.minY() < 0.5 * hv) {
        // Scrolling up, a band that starts at 1000 is refreshed once y falls below 1300, except
        // within the first view height of the document.
        _document->setNeedsRefreshDisplay();
    }
    _lastScrollPoint = documentVisibleRect().origin;
}

void ThumbnailScrollView::scrollWheel(const platform::Event& event) {
    const bool modified =
        widgets::containsAnyModifier(event, {ModifierFlags::shift, ModifierFlags::command,
                                             ModifierFlags::option, ModifierFlags::control});
    // A purely horizontal scroll has nothing to move when the document fits the width, so it goes
    // to the next responder, as does a wheel turned with a modifier key held.
    const bool sideways = event.scrollingDeltaX != 0 && event.scrollingDeltaY == 0 &&
                          bounds().width() >= _document->documentFrame().width();
    if (modified || sideways) return handToNextResponder(event);
    VirtualScrollView::scrollWheel(event);
}

ThumbnailCardPtr ThumbnailScrollView::cardAt(Point point, bool precise, bool excludeFolders) const {
    // The document fills this view and is flipped; this view is not.
    const Point inDocument{point.x, bounds().height() - point.y};
    return _document->cardAt(inDocument, precise, excludeFolders);
}

std::optional<Rect> ThumbnailScrollView::screenRectOfCard(const ThumbnailCardPtr& card) const {
    // The whole view, the part under the title bar included: a card seen through the bar is on
    // screen.
    const Rect visible{scrollOffset(), bounds().size};
    // The test uses the whole card, the answer only its image, so the rectangle may lie partly or
    // wholly outside the view.
    if (!card || !visible.intersects(card->frame())) return std::nullopt;
    const Rect r = card->imageFrameInDocument();
    // With a view 600 high scrolled to 1000, an image that ends at 1200 in the document has its
    // bottom edge at 600 - 200 = 400.
    return Rect(r.minX() - visible.minX(), bounds().height() - (r.maxY() - visible.minY()),
                r.width(), r.height());
}

std::optional<Rect> ThumbnailScrollView::screenRectForItem(
    const ThumbnailCardPtr& card, const imaging::ImageRefPtr& imageRef) const {
    ThumbnailCardPtr found = card;
    // The picture is looked up only when no card was given; a given card wins even if it shows
    // another picture.
    if (!found && imageRef) found = _document->cardMatching(imageRef);
    if (!found) return std::nullopt;
    return screenRectOfCard(found);
}

// Picks the picture whose card has its middle nearest to the middle of the visible area, not the
// topmost one. Folders and cards whose picture is gone are passed over, and null means that none
// qualified.
imaging::ImageRefPtr ThumbnailScrollView::firstVisibleImageCard() const {
    const Rect visible = documentVisibleRect();
    imaging::ImageRefPtr best;
    double bestDistance = 0;
    for (const ThumbnailCardPtr& card : _document->cards()) {
        const Rect frame = card->frame();
        if (frame.minY() >= visible.maxY()) break;
        if (frame.maxY() <= visible.minY() || card->isFolder()) continue;
        const imaging::ImageRefPtr ref = card->imageRef();
        if (!ref) continue;
        const double distance = std::abs(frame.midY() - visible.midY());
        // On equal distance the earlier card stays, so of several cards level with each other in a
        // row the first one wins.
        if (!best || distance < bestDistance) {
            best = ref;
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace gm::thumbnails
