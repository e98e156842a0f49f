// SPDX-License-Identifier: MIT
#pragma once

// The thumbnail grid of a picture window: a thumbnail scroll view bound to one scanner, filled
// with its sub-folders and then its pictures, keeping a given picture in view and reloading
// shortly after the scanner's content or order changes. Main thread only; make it with
// ThumbnailView::make().

#include <functional>
#include <memory>

#include "thumbnails/thumbnail_scroll_view.h"

namespace gm::thumbnails {

class ThumbnailView : public ThumbnailScrollView {
  public:
    static constexpr std::int64_t reloadTag = 111;
    static constexpr double reloadDelay = 0.1;

    static std::shared_ptr<ThumbnailView> make(const platform::Rect& frame = {});
    explicit ThumbnailView(const platform::Rect& frame = {});
    ~ThumbnailView() override;

    std::int64_t cardColumn() const { return document()->cardColumn(); }
    void setCardColumn(std::int64_t column) { document()->setCardColumn(column); }
    const sources::ScannerPtr& scanner() const { return _scanner; }
    void setScanner(const sources::ScannerPtr& scanner);

    // Shows the scanner's items in the mode, bringing `focus` (else the scanner's current
    // picture) into view; `then` learns whether the grid filled within `timeout` seconds.
    void display(const sources::ScannerPtr& scanner, const imaging::ImageRefPtr& focus,
                 LayoutMode mode, Then then, double timeout);
    void loadItems(const imaging::ImageRefPtr& focus, Then then, double timeout);
    void scannerChanged(const sources::ScannerPtr& scanner, sources::ScannerChangeType type);
    platform::Size idealContentSize() const { return document()->idealContentSize(); }
    // Told after the grid took its scanner's new content or order, with the new cards in place.
    void setItemsReloaded(std::function<void()> handler) { _itemsReloaded = std::move(handler); }

  private:
    class Listener;
    std::shared_ptr<Listener> _listener;
    sources::ScannerPtr _scanner;
    std::function<void()> _itemsReloaded;
};

}  // namespace gm::thumbnails
