// SPDX-License-Identifier: MIT
// The document's selection and its waits for a filled grid and for loaded visible cards.
#include <algorithm>
#include <cmath>

#include "solo/image_layer.h"
#include "thumbnails/thumbnail_document.h"

namespace gm::thumbnails {

namespace {

// Whole polls in a wait; a timeout that is not a finite number polls once.
std::int64_t triesFor(double timeout, double interval) {
    // A timeout of 1 with an interval of 0.25 gives 4 tries, which are polls at 0, 0.25, 0.5 and
    // 0.75. The clamp comes before the cast because converting a double out of the integer's range
    // is undefined.
    const double tries = std::floor(timeout / interval);
    if (!std::isfinite(tries)) return 0;
    return static_cast<std::int64_t>(std::clamp(tries, -1e9, 1e9));
}

}  // namespace

bool ThumbnailDocument::select(const ThumbnailItem& item, bool toggle, bool append) {
    return select(cardFor(item), toggle, append);
}

// True means the card was selected by this call. Toggling a selected card removes just that card
// and returns false with the others untouched; toggling an unselected one without append replaces
// the selection.
bool ThumbnailDocument::select(const ThumbnailCardPtr& card, bool toggle, bool append) {
    if (!card) return false;
    if (toggle && deselect(card)) return false;
    if (!append) clearSelection();
    if (!_selecteds) _selecteds.emplace();
    card->setSelected(true);
    _selecteds->push_back(card);
    return true;
}

bool ThumbnailDocument::deselect(const ThumbnailCardPtr& card) {
    if (!_selecteds) return false;
    const auto at = std::find(_selecteds->begin(), _selecteds->end(), card);
    if (at == _selecteds->end()) return false;
    card->setSelected(false);
    // Erasing the last card leaves an empty list, not an absent one as clearSelection() does.
    // selectedURLs() answers nullopt for both.
    _selecteds->erase(at);
    return true;
}

void ThumbnailDocument::clearSelection() {
    if (_selecteds)
        for (const ThumbnailCardPtr& card : *_selecteds) card->setSelected(false);
    _selecteds.reset();
}

std::optional<std::vector<std::string>> ThumbnailDocument::selectedURLs(bool excludeFolders) const {
    if (!_selecteds) return std::nullopt;
    std::vector<std::string> urls;
    // The URLs come in the order the cards were selected, not in document order, and a card
    // without a URL is passed over.
    for (const ThumbnailCardPtr& card : *_selecteds) {
        if (excludeFolders && card->isFolder()) continue;
        if (auto url = card->url()) urls.push_back(*url);
    }
    if (urls.empty()) return std::nullopt;
    return urls;
}

// The first check runs within this call, so `then` may be called before it returns.
void ThumbnailDocument::waitUntilFilled(Then then, double timeout) {
    checkFilled(std::move(then), triesFor(timeout, fillPollInterval));
}

void ThumbnailDocument::waitUntilVisibleLoaded(Then then, double timeout) {
    checkVisibleLoaded(std::move(then), triesFor(timeout, visiblePollInterval));
}

void ThumbnailDocument::checkFilled(Then then, std::int64_t tries) {
    if (_scroller) {
        const double h = _scroller->visibleArea().height();
        // On the last poll a pending layout is not waited for: the pass runs now, so that the
        // tests below see its heights and cards.
        if (tries == 1 && _contentHeight < h) layoutCards(false);
        // Strictly taller: content of 600 in a view of 600 does not pass here and depends on every
        // card being laid out.
        if (_contentHeight > h) return then(true);
    }
    const bool laidOut =
        std::all_of(_cards.begin(), _cards.end(),
                    [](const ThumbnailCardPtr& card) { return card->isLaidOut(); });
    // all_of is true for an empty list, so the first test keeps a grid without cards from counting
    // as filled.
    if (!_cards.empty() && laidOut) return then(true);
    if (tries < 2) return then(false);
    std::weak_ptr<ThumbnailDocument> weak = self();
    // The document is held weakly by the timer; if it goes away between polls, `then` is not
    // called.
    platform::TimerService::current().schedule(fillPollInterval, false, [weak, then, tries] {
        if (auto document = weak.lock()) document->checkFilled(then, tries - 1);
    });
}

void ThumbnailDocument::checkVisibleLoaded(Then then, std::int64_t tries) {
    const platform::Rect visible = visibleRect();
    const bool loaded =
        std::all_of(_cards.begin(), _cards.end(), [&](const ThumbnailCardPtr& card) {
            // Cards out of view do not count, so a grid that has cards but none in view passes as
            // loaded.
            return !card->frame().intersects(visible) || card->isThumbLoaded();
        });
    if (!_cards.empty() && loaded) return then(true);
    if (tries < 2) return then(false);
    std::weak_ptr<ThumbnailDocument> weak = self();
    platform::TimerService::current().schedule(visiblePollInterval, false, [weak, then, tries] {
        if (auto document = weak.lock()) document->checkVisibleLoaded(then, tries - 1);
    });
}

void ThumbnailDocument::waitUntilVisibleShown(Then then, double timeout) {
    checkVisibleShown(std::move(then), triesFor(timeout, shownPollInterval));
}

bool ThumbnailDocument::visibleCardsShown() const {
    const platform::Rect visible = visibleRect();
    return std::all_of(_cards.begin(), _cards.end(), [&](const ThumbnailCardPtr& card) {
        if (card->isFolder() || !card->frame().intersects(visible)) return true;
        const auto layer = card->imageLayer();
        // A bad image counts as shown, since waiting for its picture would only run out the tries.
        // A card without a layer does not.
        return layer && layer->loadingFlag() == 0 && (!layer->isEmpty() || layer->isBad());
    });
}

bool ThumbnailDocument::measuredTo(double height) const {
    // Asked at every size that arrives while a wait lasts: only the cards the top rows can
    // hold are listed, not a whole folder's.
    const ThumbnailLayout layout(_settings);
    const std::size_t count = std::min(_cards.size(), layout.idealCardsTo(height));
    std::vector<CardGeometry*> list;
    list.reserve(count);
    for (std::size_t i = 0; i < count; ++i) list.push_back(&_cards[i]->geometry());
    return layout.idealKnownTo(list, height);
}

// Lets the hold begin before the wait it is meant for. The flag makes releaseDisplayHold() keep
// the scheduler held until waitUntilMeasured() clears it.
void ThumbnailDocument::holdDisplayUntilMeasured() {
    _heldForMeasure = true;
    _scheduler.setHeld(true);
}

void ThumbnailDocument::waitUntilMeasured(double height, Then then, double timeout) {
    // A hold taken ahead for this wait lasts as long as the wait does.
    _heldForMeasure = false;
    if (measuredTo(height)) {
        // The answer may drop the last outside reference to the document, which is still needed
        // for the release after it.
        const auto keep = self();
        then(true);
        releaseDisplayHold();
        return;
    }
    // The timer finds its wait by this number, because erasing other waits moves the entries of
    // the list.
    const std::uint64_t serial = ++_measureSerial;
    std::weak_ptr<ThumbnailDocument> weak = self();
    const platform::TimerId timer =
        platform::TimerService::current().schedule(timeout, false, [weak, serial] {
            const auto document = weak.lock();
            if (!document) return;
            auto& waits = document->_measureWaits;
            const auto late = std::find_if(waits.begin(), waits.end(),
                                           [&](const auto& wait) { return wait.serial == serial; });
            if (late == waits.end()) return;
            // Taken out and erased before the call: the answer may start another wait, and growing
            // the list would invalidate `late`.
            const Then answer = std::move(late->then);
            waits.erase(late);
            answer(false);
            document->releaseDisplayHold();
        });
    _measureWaits.push_back({serial, height, std::move(then), timer});
    _scheduler.setHeld(true);
}

void ThumbnailDocument::checkMeasured() {
    if (_measureWaits.empty()) return;
    // Answers are collected first and called after the erasure, since one that starts a new wait
    // would change the list while it is being walked.
    std::vector<Then> answers;
    std::erase_if(_measureWaits, [&](MeasureWait& wait) {
        if (!measuredTo(wait.height)) return false;
        platform::TimerService::current().cancel(wait.timeout);
        answers.push_back(std::move(wait.then));
        return true;
    });
    if (answers.empty()) return;
    const auto keep = self();
    // Answered first: the cards then show as the window that waited fits them.
    for (const Then& answer : answers) answer(true);
    // Has an effect only when no wait is left, so a wait started by one of the answers keeps the
    // display held.
    releaseDisplayHold();
}

void ThumbnailDocument::releaseDisplayHold() {
    if (_measureWaits.empty() && !_heldForMeasure) _scheduler.setHeld(false);
}

void ThumbnailDocument::checkVisibleShown(Then then, std::int64_t tries) {
    // Unlike the other two polls, this one passes at once for a grid without cards. With 3 tries
    // it checks at most three times, and the third check, at tries 1, answers false if cards are
    // still missing.
    if (visibleCardsShown()) return then(true);
    if (tries < 2) return then(false);
    std::weak_ptr<ThumbnailDocument> weak = self();
    platform::TimerService::current().schedule(shownPollInterval, false, [weak, then, tries] {
        if (auto document = weak.lock()) document->checkVisibleShown(then, tries - 1);
    });
}

}  // namespace gm::thumbnails
