// SPDX-License-Identifier: MIT
// Turning item lists into cards, and finding the card of an item or under a point.
#include <unordered_map>

#include "imaging/work_queue.h"
#include "solo/image_layer.h"
#include "thumbnails/item_update_order.h"
#include "thumbnails/thumbnail_document.h"
#include "thumbnails/thumbnail_image.h"

namespace gm::thumbnails {

namespace {

// The object a card shows, for matching by identity; null once it is gone.
const void* itemKey(const ThumbnailCard& card) {
    // Identity is the address of the scanner for a folder and of the image ref for any other card,
    // so two refs to one file are two keys.
    if (card.isFolder()) return card.scanner().get();
    return card.imageRef().get();
}

// A path has no object behind it and yields null, for which CardPool::take() returns no card.
// makeCard() builds nothing from a path either, so updateItems() leaves such an item out.
const void* itemKey(const ThumbnailItem& item) {
    if (const auto* ref = std::get_if<imaging::ImageRefPtr>(&item)) return ref->get();
    if (const auto* scanner = std::get_if<sources::ScannerPtr>(&item)) return scanner->get();
    return nullptr;
}

bool matchesPath(const ThumbnailCard& card, const std::string& path) {
    if (card.isFolder()) {
        const auto scanner = card.scanner();
        // A folder card whose scanner is gone, or has no URL, matches no path, not even an empty
        // one.
        const auto url = scanner ? scanner->url() : std::nullopt;
        return url && *url == path;
    }
    const auto ref = card.imageRef();
    return ref && ref->path() == path;
}

// An image ref matches a folder card only when matchPreviews is set, and then through the image
// that the card's layer holds.
bool matches(const ThumbnailCard& card, const ThumbnailItem& item, bool matchPreviews) {
    if (const auto* ref = std::get_if<imaging::ImageRefPtr>(&item)) {
        // Refused first, since a null ref would compare equal to a card whose imageRef() is null.
        if (!*ref) return false;
        if (!card.isFolder()) return card.imageRef() == *ref;
        const auto preview = matchPreviews ? card.imageLayer() : nullptr;
        return preview && preview->imageRef() == *ref;
    }
    if (const auto* scanner = std::get_if<sources::ScannerPtr>(&item))
        return *scanner && card.isFolder() && card.scanner() == *scanner;
    if (const auto* path = std::get_if<std::string>(&item)) return matchesPath(card, *path);
    return false;
}

// The cards of a list by the object they show, each key's indexes in ascending order; a match
// takes the last, as the backward search of the list would.
class CardPool {
  public:
    // Keeps a reference to the list, so the list must outlive the pool unchanged. A card with a
    // null key is not indexed: take() cannot return it and left() reports it.
    explicit CardPool(const std::vector<ThumbnailCardPtr>& cards) : _cards(cards) {
        _taken.assign(cards.size(), false);
        for (std::size_t i = 0; i < cards.size(); ++i)
            if (const void* key = itemKey(*cards[i])) _byKey[key].push_back(i);
    }

    // Hands out a card at most once. With one key at indexes 2 and 5, the first take gives 5, the
    // second 2 and the third null, at which updateItems() makes a new card.
    ThumbnailCardPtr take(const ThumbnailItem& item) {
        const void* key = itemKey(item);
        if (!key) return nullptr;
        auto found = _byKey.find(key);
        if (found == _byKey.end() || found->second.empty()) return nullptr;
        const std::size_t index = found->second.back();
        found->second.pop_back();
        _taken[index] = true;
        return _cards[index];
    }

    std::vector<ThumbnailCardPtr> left() const {
        std::vector<ThumbnailCardPtr> out;
        for (std::size_t i = 0; i < _cards.size(); ++i)
            if (!_taken[i]) out.push_back(_cards[i]);
        return out;
    }

  private:
    const std::vector<ThumbnailCardPtr>& _cards;
    std::vector<bool> _taken;
    std::unordered_map<const void*, std::vector<std::size_t>> _byKey;
};

}  // namespace

std::optional<std::size_t> ThumbnailDocument::findCardIndex(
    const ThumbnailItem& item, const std::vector<ThumbnailCardPtr>& cards, bool matchPreviews) {
    // The test reads i before lowering it, so three cards are visited as 2, 1, 0 and an empty list
    // not at all. When several cards match, the last one wins.
    for (std::size_t i = cards.size(); i-- > 0;)
        if (matches(*cards[i], item, matchPreviews)) return i;
    return std::nullopt;
}

void ThumbnailDocument::updateItems(const std::vector<ThumbnailItem>& items,
                                    std::int64_t focusIndex) {
    // Kept until the end because the pool refers to it. Cards reused from it do not go through
    // makeCard() and so are not prepared again.
    const std::vector<ThumbnailCardPtr> old = std::move(_cards);
    _cards.clear();
    _frameIndex.reset();
    forgetPass();
    CardPool pool(old);
    std::vector<ThumbnailCardPtr> front, back;
    // makeCard() also starts a card's preparation, so the order of the visits is the order in
    // which new cards begin preparing.
    for (const ItemVisit& visit : itemUpdateOrder(items.size(), focusIndex)) {
        ThumbnailCardPtr card = pool.take(items[visit.index]);
        if (!card) card = makeCard(items[visit.index]);
        if (!card) continue;
        (visit.front ? front : back).push_back(card);
    }
    // Reused cards skip takeOut(), so a held card that is still listed stays held.
    for (const ThumbnailCardPtr& card : pool.left()) takeOut(card);
    // The visits below the focus go downward, so the front list is in reverse item order.
    _cards.assign(front.rbegin(), front.rend());
    // If the visits put items 2, 1, 0 in front and 3, 4 in back, the reversed front gives 0, 1, 2
    // and this completes 0 to 4.
    _cards.insert(_cards.end(), back.begin(), back.end());
    for (const ThumbnailCardPtr& card : _cards) adoptCard(card);
    clearSelection();
    setNeedsLayout();
}

void ThumbnailDocument::addItems(const std::vector<ThumbnailItem>& items) {
    // New cards go at the end, so the indexes in the last pass still hold and the pass is kept;
    // only this map lacks them, and arrivedPositions() refills it once it is empty. No layout is
    // asked for here: a card's answer does that through sizeArrived().
    if (!_positions.empty()) _positions.clear();
    for (const ThumbnailItem& item : items) {
        if (ThumbnailCardPtr card = makeCard(item)) {
            _cards.push_back(card);
            adoptCard(card);
        }
    }
}

void ThumbnailDocument::removeItems(const std::vector<ThumbnailItem>& items) {
    bool removed = false;
    for (const ThumbnailItem& item : items) {
        // An item removes one card, the last that matches. Previews are not looked at, so an image
        // does not remove a folder card that shows it.
        const ThumbnailCardPtr card = cardFor(item);
        if (!card) continue;
        // dropCard() does not touch the selection, so the card has to leave it here.
        deselect(card);
        dropCard(card);
        removed = true;
    }
    if (removed) setNeedsLayout();
}

void ThumbnailDocument::removeAll() {
    if (_cards.empty()) return;
    for (const ThumbnailCardPtr& card : _cards) takeOut(card);
    _cards.clear();
    setNeedsLayout();
}

void ThumbnailDocument::adoptCard(const ThumbnailCardPtr& card) {
    card->setStage(_stage);
    if (!card->isHidden()) _stage->addSublayer(card);
}

// Leaves the card in _cards, so that callers can loop over that list while calling this; they
// erase it themselves. The pass and the frame index are forgotten because they go by card index,
// which shifts once a card is erased.
void ThumbnailDocument::takeOut(const ThumbnailCardPtr& card) {
    if (card == heldCard()) releaseHeldCard();
    _displayCards.reset();
    _frameIndex.reset();
    forgetPass();
    card->setStage(nullptr);
    card->removeFromSuperlayer();
}

void ThumbnailDocument::dropCard(const ThumbnailCardPtr& card) {
    const auto at = std::find(_cards.begin(), _cards.end(), card);
    if (at == _cards.end()) return;
    takeOut(card);
    _cards.erase(at);
    // Has to follow the erasure: the card that left may have been the last one without a size
    // among those a wait depends on.
    checkMeasured();
}

void ThumbnailDocument::setCovered(bool covered) {
    if (covered == isCovered()) return;
    *_sizeReadHold = covered;
    _scheduler.setCovered(covered);
    // Comes after the shared flag is lowered, so that resumed work finds the hold already off. The
    // pictures were given that same flag in makeCard().
    if (!covered) imaging::WorkQueue::shared().resumeHeld();
}

ThumbnailCardPtr ThumbnailDocument::makeCard(const ThumbnailItem& item) {
    ThumbnailCardPtr card;
    if (const auto* ref = std::get_if<imaging::ImageRefPtr>(&item); ref && *ref) {
        auto picture = ThumbnailImage::make(*ref);
        picture->setSizeReadHold(_sizeReadHold);
        // Held weakly, as the document owns the card and the card owns this callback; a strong
        // pointer would keep both alive for good.
        std::weak_ptr<ThumbnailDocument> weak = self();
        picture->setShapeChanged([weak] {
            if (auto document = weak.lock()) document->setNeedsLayout();
        });
        card = std::move(picture);
    } else if (const auto* scanner = std::get_if<sources::ScannerPtr>(&item); scanner && *scanner)
        card = makeFolderCard(*scanner);
    if (!card) return nullptr;
    // Set before prepareCard(), whose answer can come during the call.
    card->setSmaller(_settings.mode == LayoutMode::list);
    card->setTransparencyGrid(_thumbTransparencyGrid);
    card->setContentsScale(_thumbnailScale);
    card->setContainerWidth(bounds().width());
    return prepareCard(card) ? card : nullptr;
}

// A card whose preparation fails at once is not added: it could never be laid out, and would
// keep a fill wait running to its timeout. One that fails later leaves the document.
bool ThumbnailDocument::prepareCard(const ThumbnailCardPtr& card) {
    auto state = std::make_shared<int>(0);  // 0 running, 1 answered at once, 2 returned
    bool failed = false;
    std::weak_ptr<ThumbnailDocument> weak = self();
    // The callback can outlive this function, so the state is shared, while `failed` is written
    // only in state 0, when the local still exists. A failure at once gives 0 to 1 and a false
    // return; a later one finds state 2 and drops the card.
    card->prepare([weak, card, state, &failed](bool ok) {
        if (*state == 0) {
            *state = 1;
            failed = !ok;
        }
        const auto document = weak.lock();
        if (!document) return;
        if (ok) {
            // The card may not be in _cards yet when it answers at once. Its index is looked up
            // only in the layout frame, by which time the caller has normally added it.
            document->sizeArrived(card.get());
        } else if (*state == 2) {
            document->dropCard(card);
            if (document->_scroller) document->_scroller->documentDroppedCards();
        }
    });
    if (*state == 0) *state = 2;
    return !failed;
}

ThumbnailCardPtr ThumbnailDocument::cardAt(platform::Point point, bool precise,
                                           bool excludeFolders) const {
    // The point is relative to the visible area: y 30 with the document scrolled by 500 is looked
    // up at 530.
    const platform::Point offset = _scroller ? _scroller->documentOffset() : platform::Point{};
    const platform::Point p{point.x + offset.x, point.y + offset.y};
    for (const ThumbnailCardPtr& card : _cards) {
        if (!card->frame().contains(p)) continue;
        // The first card under the point settles the answer: an excluded folder, or a precise miss
        // of its thumbnail, ends the search with null.
        if (excludeFolders && card->isFolder()) return nullptr;
        if (precise && !card->thumbFrameInDocument().contains(p)) return nullptr;
        return card;
    }
    return nullptr;
}

ThumbnailCardPtr ThumbnailDocument::cardFor(const ThumbnailItem& item) const {
    const auto index = indexOf(item);
    return index ? _cards[*index] : nullptr;
}

std::optional<std::size_t> ThumbnailDocument::indexOf(const ThumbnailItem& item) const {
    if (_cards.empty()) return std::nullopt;
    return findCardIndex(item, _cards, false);
}

// Unlike cardFor(), also finds a folder card by the image it previews.
ThumbnailCardPtr ThumbnailDocument::cardMatching(const ThumbnailItem& item) const {
    const auto index = findCardIndex(item, _cards, true);
    return index ? _cards[*index] : nullptr;
}

}  // namespace gm::thumbnails
