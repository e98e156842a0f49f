// SPDX-License-Identifier: MIT
// The window body's view of the thumbnail grid.

#include "app/thumbnail_grid_adapter.h"

#include "solo/image_layer.h"
#include "thumbnails/thumbnail_card.h"

namespace gm::app {

using foundation::DisplayMode;
using thumbnails::LayoutMode;
using thumbnails::ThumbnailCardPtr;

namespace {

// How far below the visible top a card returned to is placed, in points.
constexpr double kReturnMargin = 100;

}  // namespace

ThumbnailGridAdapter::ThumbnailGridAdapter(const platform::Rect& frame)
    : _grid(thumbnails::ThumbnailView::make(frame)) {}

std::shared_ptr<BodyGrid> ThumbnailGridAdapter::make(const platform::Rect& frame) {
    return std::make_shared<ThumbnailGridAdapter>(frame);
}

void ThumbnailGridAdapter::display(const sources::ScannerPtr& scanner,
                                   const imaging::ImageRefPtr& focus, DisplayMode mode,
                                   Completion completion, double timeout) {
    // Every mode other than adaptive is laid out as masonry, so `layoutMode` can answer with a
    // different mode from the one passed here.
    const auto layout = mode == DisplayMode::adaptive ? LayoutMode::adaptive : LayoutMode::masonry;
    _grid->display(scanner, focus, layout, std::move(completion), timeout);
}

DisplayMode ThumbnailGridAdapter::layoutMode() const {
    // A list is one of the masonry family.
    return _grid->document()->layoutMode() == LayoutMode::adaptive ? DisplayMode::adaptive
                                                                   : DisplayMode::masonry;
}

GridCard ThumbnailGridAdapter::value(const ThumbnailCardPtr& card) const {
    GridCard v;
    // The card's bare address serves as its identity: `find` compares it with the current cards
    // and does not read through it.
    v.identity = card.get();
    v.url = card->url();
    v.isFolder = card->isFolder();
    // A folder card leaves `picture` null and carries its scanner instead; a picture card does the
    // reverse. Code that receives the value can rely on one of the two being null.
    v.picture = card->isFolder() ? nullptr : card->imageRef();
    v.folderScanner = card->isFolder() ? card->scanner() : nullptr;
    // A folder card may have no image layer, in which case `folderPreview` keeps its default.
    if (const auto layer = card->isFolder() ? card->imageLayer() : nullptr) {
        v.folderPreview = layer->imageRef();
    }
    v.thumbImage = card->thumbImage();
    // Taken at this moment, so it goes stale once the grid scrolls or the window moves;
    // `screenRectOfCard` asks the grid again.
    v.thumbRect = _grid->screenRectOfCard(card);
    v.selected = card->selected();
    return v;
}

// A linear search over the document's cards, so the cost grows with the grid. Null means that the
// card has left the document since its value was made.
ThumbnailCardPtr ThumbnailGridAdapter::find(const GridCard& card) const {
    for (const auto& one : _grid->document()->cards()) {
        if (one.get() == card.identity) return one;
    }
    return nullptr;
}

std::optional<GridCard> ThumbnailGridAdapter::cardAt(platform::Point windowPoint, bool precise,
                                                     bool excludeFolders) {
    // The null view stands for the window, so this turns window coordinates into the grid's own
    // before the hit test.
    const auto point = _grid->convertPointFromView(windowPoint, nullptr);
    const auto card = _grid->cardAt(point, precise, excludeFolders);
    if (!card) return std::nullopt;
    return value(card);
}

std::optional<GridCard> ThumbnailGridAdapter::cardMatching(const imaging::ImageRefPtr& picture) {
    const auto card = _grid->document()->cardMatching(thumbnails::ThumbnailItem(picture));
    if (!card) return std::nullopt;
    return value(card);
}

void ThumbnailGridAdapter::select(const GridCard& card, bool toggle, bool append) {
    // Does nothing when the card has gone, which also leaves the existing selection as it was.
    if (auto found = find(card)) _grid->document()->select(found, toggle, append);
}

void ThumbnailGridAdapter::clearSelection() {
    _grid->document()->clearSelection();
}

std::vector<GridCard> ThumbnailGridAdapter::selecteds() {
    std::vector<GridCard> cards;
    // A missing selection and an empty one both come out as an empty vector, so callers cannot
    // tell them apart.
    if (const auto& selected = _grid->document()->selecteds()) {
        for (const auto& card : *selected) cards.push_back(value(card));
    }
    return cards;
}

std::optional<GridCard> ThumbnailGridAdapter::firstCard() {
    const auto& cards = _grid->document()->cards();
    if (cards.empty()) return std::nullopt;
    return value(cards.front());
}

std::optional<platform::Rect> ThumbnailGridAdapter::screenRectForItem(
    const std::optional<GridCard>& card, const imaging::ImageRefPtr& picture) {
    // A card that is no longer found is passed on as null with the picture, just as if no card had
    // been given.
    return _grid->screenRectForItem(card ? find(*card) : nullptr, picture);
}

std::optional<platform::Rect> ThumbnailGridAdapter::screenRectOfCard(const GridCard& card) {
    const auto found = find(card);
    if (!found) return std::nullopt;
    return _grid->screenRectOfCard(found);
}

void ThumbnailGridAdapter::scrollCardIntoViewForReturn(const GridCard& card) {
    const auto found = find(card);
    // Any overlap with the visible part counts as in view, so a card that shows only partly is
    // left where it is.
    if (!found || found->frame().intersects(_grid->documentVisibleRect())) return;
    // A card whose top is at 2000 scrolls the grid to 1900, which puts it 100 points below the
    // visible top. Near the start the offset can be negative, 40 giving -60, and relies on the
    // grid's clamping.
    _grid->scrollTo(0, found->frame().minY() - kReturnMargin, false);
}

void ThumbnailGridAdapter::reveal(const imaging::ImageRefPtr& picture, Completion completion) {
    const thumbnails::ThumbnailItem item(picture);
    // Without a matching card the completion gets false before this method returns, so callers
    // must be ready for it to run synchronously.
    if (!_grid->document()->cardMatching(item)) {
        if (completion) completion(false);
        return;
    }
    _grid->reveal(item, false, false, std::move(completion));
}

void ThumbnailGridAdapter::scrollToEnd(bool bottom, Completion completion) {
    // The grid clamps the offset to its scrollable range.
    const double y = bottom ? _grid->document()->documentFrame().height() : 0;
    // The scroll's own callback carries no result, so the completion is told true whenever that
    // callback runs.
    _grid->scrollTo(0, y, true, [completion = std::move(completion)] {
        if (completion) completion(true);
    });
}

void ThumbnailGridAdapter::setTransparencyGrid(bool on) {
    _grid->document()->setThumbTransparencyGrid(on);
}

void ThumbnailGridAdapter::relayout() {
    // Dropped thumbnails decode again, at the level read when they next show.
    _grid->document()->reloadThumbnails();
}

void ThumbnailGridAdapter::setCovered(bool covered) {
    _grid->document()->setCovered(covered);
}

std::optional<std::vector<std::string>> ThumbnailGridAdapter::selectedURLs(bool excludeFolders) {
    return _grid->document()->selectedURLs(excludeFolders);
}

std::optional<std::string> ThumbnailGridAdapter::cardURLAt(platform::Point windowPoint,
                                                           bool precise, bool excludeFolders) {
    // The same conversion and hit test as in `cardAt`, but only the URL is read, without building
    // a whole card value.
    const auto point = _grid->convertPointFromView(windowPoint, nullptr);
    const auto card = _grid->cardAt(point, precise, excludeFolders);
    if (!card) return std::nullopt;
    return card->url();
}

}  // namespace gm::app
