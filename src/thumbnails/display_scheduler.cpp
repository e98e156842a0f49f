// SPDX-License-Identifier: MIT
#include "thumbnails/display_scheduler.h"

#include <algorithm>
#include <cmath>

#include "platform/layers/transaction.h"
#include "thumbnails/display_bands.h"

namespace gm::thumbnails {

namespace {

// The plan weighs only the cards that meet a band; the others' costs are never read, and
// working them out for every card of a large folder took most of a refresh.
bool mayCost(const Rect& frame, const DisplayBands& bands) {
    if (frame == Rect()) return false;
    return frame.intersects(bands.display) ||
           (bands.preload.height() > 0 && frame.intersects(bands.preload));
}

std::vector<PlanCard> planCards(const std::vector<DisplayCardPtr>& cards,
                                const DisplayBands& bands) {
    std::vector<PlanCard> out;
    out.reserve(cards.size());
    for (const DisplayCardPtr& card : cards) {
        const Rect frame = card->frame();
        out.push_back({frame, card->isHidden(), mayCost(frame, bands) ? card->memoryCost() : 0});
    }
    return out;
}

std::uint64_t addCost(std::uint64_t total, std::uint64_t cost) {
    return total > UINT64_MAX - cost ? UINT64_MAX : total + cost;
}

}  // namespace

DisplayScheduler::~DisplayScheduler() {
    cancelTimer();
}

void DisplayScheduler::setNeedsRefreshDisplay() {
    if (isRefreshPending()) return;
    // A pending delayed loading is superseded; its unloads stay listed for the coming refresh.
    cancelTimer();
    schedule(refreshDelay, true);
}

void DisplayScheduler::refreshDisplay() {
    cancelTimer();
    _preloads.clear();
    std::vector<DisplayCardPtr> carried = std::move(_unloads);
    _unloads.clear();
    const std::shared_ptr<const std::vector<DisplayCardPtr>> list = _host.displayCards();
    const std::vector<DisplayCardPtr>& cards = *list;
    if (!canRefresh(cards)) {
        releaseCarried(carried);
        return;
    }
    const Rect visible = _host.visibleRect();
    const BandFactors factors = DisplayBandPlanner::factorsFor(_host.averageWorkTime());
    const DisplayBands bands =
        DisplayBandPlanner::bands(visible, _lastVisibleRect, _host.documentHeight(), factors);
    _itemsDisplayRect = bands.display;
    _lastVisibleRect = visible;
    // Outside the bands only shown cards are acted on, so the walk may leave out every hidden
    // card away from the bands; the outcome and the order of the calls stay the same.
    std::vector<DisplayCardPtr> near;
    std::vector<std::size_t> positions;
    const bool shortened = gatherNearCards(cards, bands, near, positions);
    const std::vector<DisplayCardPtr>& walked = shortened ? near : cards;
    const std::vector<PlanCard> states = planCards(walked, bands);
    const DisplayPlan plan = DisplayPlanner::plan(states, bands, visible, _host.memoryBudget());
    apply(walked, plan);
    noteShown(walked, states, bands, shortened ? &positions : nullptr);
    releaseCarried(carried);
    for (std::size_t index : plan.preload) _preloads.push_back(walked[index]);
    deferUnloads(walked, states, bands, plan, visible);
    if (!_preloads.empty() || !_unloads.empty()) schedule(loadingDelay, false);
}

// The cards that meet a band, found in the host's frame index, and the cards the last refresh
// left shown, in document order. False, for a walk over every card, when the host gives no
// index or the cards shown last are not where they were.
bool DisplayScheduler::gatherNearCards(const std::vector<DisplayCardPtr>& cards,
                                       const DisplayBands& bands, std::vector<DisplayCardPtr>& near,
                                       std::vector<std::size_t>& positions) {
    if (!_shownKnown) return false;
    const std::shared_ptr<const CardFrameIndex> index = _host.frameIndex();
    if (!index) return false;
    if (index->size() > 0 && index->position(index->size() - 1) >= cards.size()) return false;
    for (const auto& [position, card] : _shown)
        if (position >= cards.size() || cards[position].get() != card) return false;
    double top = bands.display.minY();
    double bottom = bands.display.maxY();
    if (bands.preload.height() > 0) {
        top = std::min(top, bands.preload.minY());
        bottom = std::max(bottom, bands.preload.maxY());
    }
    if (!(top <= bottom)) return false;
    const auto [from, to] = index->spanning(top, bottom);
    positions.reserve(to - from + _shown.size());
    auto shown = _shown.begin();
    for (std::size_t entry = from; entry < to; ++entry) {
        const std::size_t position = index->position(entry);
        for (; shown != _shown.end() && shown->first < position; ++shown)
            positions.push_back(shown->first);
        if (shown != _shown.end() && shown->first == position) ++shown;
        positions.push_back(position);
    }
    for (; shown != _shown.end(); ++shown) positions.push_back(shown->first);
    near.reserve(positions.size());
    for (std::size_t position : positions) near.push_back(cards[position]);
    return true;
}

// After a refresh the shown cards are those of the display band and the shown ones the layout
// could not place, which a refresh leaves alone; known from the states without reading a card.
void DisplayScheduler::noteShown(const std::vector<DisplayCardPtr>& walked,
                                 const std::vector<PlanCard>& states, const DisplayBands& bands,
                                 const std::vector<std::size_t>* positions) {
    _shown.clear();
    for (std::size_t i = 0; i < states.size(); ++i) {
        const PlanCard& state = states[i];
        const bool unplaced = state.frame == Rect();
        if (unplaced ? state.hidden : !state.frame.intersects(bands.display)) continue;
        _shown.emplace_back(positions ? (*positions)[i] : i, walked[i].get());
    }
    _shownKnown = true;
}

void DisplayScheduler::setPauseDisplay(bool paused) {
    const bool resumed = _paused && !paused;
    _paused = paused;
    if (resumed) refreshDisplay();
}

void DisplayScheduler::setHeld(bool held) {
    const bool resumed = _held && !held;
    _held = held;
    if (resumed) refreshDisplay();
}

void DisplayScheduler::setCovered(bool covered) {
    if (covered == _covered) return;
    _covered = covered;
    if (covered) return cancelLoadsUnderCover();
    returnStalledCards();
    refreshDisplay();
}

// The pending refresh or delayed loading goes too: no preload starts under the cover. Cards
// hidden by the last refresh stay listed and are released by the refresh after the cover.
void DisplayScheduler::cancelLoadsUnderCover() {
    cancelTimer();
    _preloads.clear();
    const std::shared_ptr<const std::vector<DisplayCardPtr>> list = _host.displayCards();
    for (const DisplayCardPtr& card : *list) {
        if (card->isHidden() || !card->isAwaitingThumbnail()) continue;
        card->unload();
        _stalled.push_back(card);
    }
    for (const std::weak_ptr<DisplayCard>& weak : _issuedPreloads)
        if (const DisplayCardPtr card = weak.lock(); card && card->isHidden()) card->unload();
    _issuedPreloads.clear();
}

// A card whose load was cancelled stays shown under the cover, empty as it was; hidden again,
// it is displayed anew by the coming refresh when it lies in the display band.
void DisplayScheduler::returnStalledCards() {
    std::vector<std::weak_ptr<DisplayCard>> stalled = std::move(_stalled);
    _stalled.clear();
    platform::TransactionScope transaction;
    platform::Transaction::setDisableActions(true);
    for (const std::weak_ptr<DisplayCard>& weak : stalled)
        if (const DisplayCardPtr card = weak.lock(); card && !card->isHidden())
            card->setHidden(true);
}

void DisplayScheduler::cancelTimer() {
    if (_timer) platform::TimerService::current().cancel(_timer);
    _timer = 0;
}

void DisplayScheduler::schedule(double delay, bool refresh) {
    _timerIsRefresh = refresh;
    _timer = platform::TimerService::current().schedule(delay, false, [this, refresh] {
        _timer = 0;
        if (refresh)
            refreshDisplay();
        else
            delayLoading();
    });
}

bool DisplayScheduler::canRefresh(const std::vector<DisplayCardPtr>& cards) const {
    const platform::Size bounds = _host.boundsSize();
    return !_paused && !_held && !_covered && bounds.width > 0 && bounds.height > 0 &&
           !cards.empty();
}

void DisplayScheduler::apply(const std::vector<DisplayCardPtr>& cards, const DisplayPlan& plan) {
    platform::TransactionScope transaction;
    platform::Transaction::setDisableActions(true);
    for (const DisplayOrder& order : plan.display) {
        cards[order.index]->setHidden(false);
        cards[order.index]->display(order.priority);
    }
    for (std::size_t index : plan.unload) cards[index]->setHidden(true);
    // A card the band displayed off screen asked at the band's priority, which a large folder's
    // size reads share: come on screen, it would wait behind all of them.
    for (std::size_t index : plan.raise)
        if (cards[index]->isAwaitingThumbnail())
            cards[index]->raise(DisplayPlanner::onScreenPriority);
}

// Cards whose delayed unload a newer refresh cancelled have waited long enough: unless this
// refresh showed them again, they release their thumbnails now.
void DisplayScheduler::releaseCarried(const std::vector<DisplayCardPtr>& carried) {
    for (const DisplayCardPtr& card : carried)
        if (card->isHidden()) card->unload();
}

// Hidden cards may keep their thumbnails until the loading delay only while they fit in the
// budget beside the shown cards; the nearest are kept, the others are released at once. The
// shown cards are known from the plan without a walk over every card: after it was applied,
// they are the display band's cards and the shown cards the layout could not place, which
// the plan leaves alone; every other shown card was hidden.
void DisplayScheduler::deferUnloads(const std::vector<DisplayCardPtr>& cards,
                                    const std::vector<PlanCard>& states, const DisplayBands& bands,
                                    const DisplayPlan& plan, Rect visible) {
    std::uint64_t held = 0;
    for (std::size_t i = 0; i < states.size(); ++i) {
        const PlanCard& state = states[i];
        const bool unplaced = state.frame == Rect();
        if (unplaced ? !state.hidden : state.frame.intersects(bands.display))
            held = addCost(held, cards[i]->memoryCost());
    }
    std::vector<std::size_t> order = plan.unload;
    const auto distance = [&](std::size_t i) {
        return std::abs(cards[i]->frame().midY() - visible.midY());
    };
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return distance(a) < distance(b); });
    const std::uint64_t budget = _host.memoryBudget();
    std::vector<bool> deferred(cards.size(), false);
    for (std::size_t index : order) {
        const std::uint64_t next = addCost(held, cards[index]->memoryCost());
        if (next > budget) {
            cards[index]->unload();
            continue;
        }
        held = next;
        deferred[index] = true;
    }
    for (std::size_t index : plan.unload)
        if (deferred[index]) _unloads.push_back(cards[index]);
}

void DisplayScheduler::delayLoading() {
    const Rect visible = _host.visibleRect();
    const std::vector<DisplayCardPtr> preloads = std::move(_preloads);
    const std::vector<DisplayCardPtr> unloads = std::move(_unloads);
    _preloads.clear();
    _unloads.clear();
    _issuedPreloads.assign(preloads.begin(), preloads.end());
    for (const DisplayCardPtr& card : preloads)
        card->preload(DisplayPlanner::preloadPriority(card->frame(), visible));
    for (const DisplayCardPtr& card : unloads) card->unload();
}

}  // namespace gm::thumbnails
