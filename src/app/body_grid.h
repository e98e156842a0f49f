// SPDX-License-Identifier: MIT
#pragma once

// What the window body needs of the thumbnail grid it hosts: the grid's view, its scanner and
// columns, filling it, finding, selecting and locating its cards. A card is handed out as a
// value that names it; the grid answers for cards it no longer has as for none. An adapter over
// the grid implements it; tests put a fake in its place. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commands/context_menu.h"
#include "foundation/shared_enums.h"
#include "imaging/image_ref.h"
#include "platform/graphics/image.h"
#include "platform/views/view.h"
#include "sources/scanner.h"

namespace gm::app {

// One card of the grid as the body sees it at one moment.
struct GridCard {
    const void* identity = nullptr;  // compared only
    std::optional<std::string> url;  // a picture's path, or a folder's or archive's
    bool isFolder = false;
    imaging::ImageRefPtr picture;             // an image card's picture; null once it is gone
    sources::ScannerPtr folderScanner;        // a folder card's scanner; null once it is gone
    imaging::ImageRefPtr folderPreview;       // the picture a folder card's preview shows
    platform::Image thumbImage;               // what the card shows, maybe null
    std::optional<platform::Rect> thumbRect;  // its thumbnail, body coordinates; none without one
    bool selected = false;
};

class BodyGrid : public commands::ThumbnailGrid {
  public:
    using Completion = std::function<void(bool)>;

    virtual std::shared_ptr<platform::View> view() = 0;
    virtual sources::ScannerPtr scanner() const = 0;
    virtual std::int64_t cardColumn() const = 0;
    virtual void setCardColumn(std::int64_t columns) = 0;
    // Fills the grid with the scanner in a grid mode (adaptive or masonry), revealing `focus`;
    // the completion runs once the grid is filled, at the latest after `timeout` seconds.
    virtual void display(const sources::ScannerPtr& scanner, const imaging::ImageRefPtr& focus,
                         foundation::DisplayMode mode, Completion completion, double timeout) = 0;
    // The grid's layout as a display mode: a list counts as masonry.
    virtual foundation::DisplayMode layoutMode() const = 0;
    virtual platform::Size idealContentSize() const = 0;
    // Calls `then` once the cards from the first on have the sizes that idealContentSize needs
    // up to `height` (every card's, for a lower grid), or after `timeout` seconds; their
    // thumbnails are not waited for.
    virtual void waitUntilMeasured(double height, std::function<void()> then, double timeout) {
        (void)height;
        (void)timeout;
        if (then) then();
    }
    // Keeps the grid's thumbnails and previews back from now until the next waitUntilMeasured
    // ends: asked before the grid fills, so that none goes ahead of the size reads meanwhile.
    virtual void holdDisplayUntilMeasured() {}

    virtual std::optional<GridCard> cardAt(platform::Point windowPoint, bool precise,
                                           bool excludeFolders) = 0;
    virtual std::optional<GridCard> cardMatching(const imaging::ImageRefPtr& picture) = 0;
    virtual void select(const GridCard& card, bool toggle, bool append) = 0;
    virtual void clearSelection() = 0;
    virtual std::vector<GridCard> selecteds() = 0;
    // The grid's first card in its order, or none when it is empty.
    virtual std::optional<GridCard> firstCard() { return std::nullopt; }
    // The rect of the picture of the card (the card given, else the one matching the picture)
    // in body coordinates; none when there is none or it is scrolled out of view.
    virtual std::optional<platform::Rect> screenRectForItem(
        const std::optional<GridCard>& card, const imaging::ImageRefPtr& picture) = 0;
    virtual std::optional<platform::Rect> screenRectOfCard(const GridCard& card) = 0;
    // Scrolls at once so that the card's top lies 100 points below the visible top, when the
    // card is out of view.
    virtual void scrollCardIntoViewForReturn(const GridCard& card) = 0;
    virtual void setTransparencyGrid(bool on) = 0;
    // Decodes the shown thumbnails again (the scale level changed) and lays the cards out anew.
    virtual void relayout() {}
    // A picture opens or shows over the grid (true), or the grid is shown again (false). While
    // covered the grid starts no loads, and covering cancels those of its cards still waiting,
    // so that the picture's decode runs first; they are redone when it is shown again.
    virtual void setCovered(bool covered) { (void)covered; }
    // Scrolls the picture's card into view with its top 10 points below the visible top, not
    // animated, then flashes it; the completion gets whether there was such a card.
    virtual void reveal(const imaging::ImageRefPtr& picture, Completion completion) {
        (void)picture;
        if (completion) completion(false);
    }
    // Told each time the grid took its scanner's new content or order.
    virtual void setItemsReloaded(std::function<void()> handler) { (void)handler; }
    // Scrolls, animated, to the top of the grid, or to its bottom when `bottom`.
    virtual void scrollToEnd(bool bottom, Completion completion) {
        (void)bottom;
        if (completion) completion(false);
    }
};

// Makes the grids of window bodies; the application installs the real maker at start.
using GridMaker = std::function<std::shared_ptr<BodyGrid>(const platform::Rect& frame)>;
void setGridMaker(GridMaker maker);
const GridMaker& gridMaker();

}  // namespace gm::app
