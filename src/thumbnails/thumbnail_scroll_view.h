// SPDX-License-Identifier: MIT
#pragma once

// The scrolling frame around a thumbnail document: it owns the document, keeps it as wide as
// itself, forwards item changes, shows the empty-state picture while there are no cards, asks
// the document for display refreshes during live scrolls only near the edge of the last display
// band, scrolls and reveals cards, and answers hit tests and the screen rectangle of a card.
// Main thread only; make it with std::make_shared.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/views/virtual_scroll_view.h"
#include "thumbnails/thumbnail_document.h"

namespace gm::widgets {
class EmptyBackgroundLayer;
}

namespace gm::thumbnails {

class ThumbnailScrollView : public platform::VirtualScrollView, private DocumentScroller {
  public:
    using Then = std::function<void(bool)>;
    using Done = std::function<void()>;
    static constexpr double revealMargin = 10;
    static constexpr double scrollSpeed = 250;
    static constexpr double maxScrollDuration = 0.3;
    static constexpr double minScrollDuration = 0.05;

    explicit ThumbnailScrollView(const platform::Rect& frame = {});
    ~ThumbnailScrollView() override;

    const std::shared_ptr<ThumbnailDocument>& document() const { return _document; }
    const std::shared_ptr<widgets::EmptyBackgroundLayer>& emptyBackground() const {
        return _emptyBackground;
    }

    void reloadItems(const std::vector<ThumbnailItem>& items, std::int64_t focusIndex,
                     Then then = nullptr, double timeout = 0);
    void addItems(const std::vector<ThumbnailItem>& items);
    void removeItems(const std::vector<ThumbnailItem>& items);
    void removeAll();
    void updateEmptyBackground();
    void reveal(const ThumbnailItem& item, bool onlyIfNeeded, bool animated, Then then = nullptr);
    void scrollTo(std::optional<double> x, double y, bool animated, Done then = nullptr);
    // The point is in this view's coordinates.
    ThumbnailCardPtr cardAt(platform::Point point, bool precise, bool excludeFolders) const;
    // In this view's coordinates, y-up from its bottom-left corner.
    std::optional<platform::Rect> screenRectForItem(const ThumbnailCardPtr& card,
                                                    const imaging::ImageRefPtr& imageRef) const;
    std::optional<platform::Rect> screenRectOfCard(const ThumbnailCardPtr& card) const;
    imaging::ImageRefPtr firstVisibleImageCard() const;

    void scrollWheel(const platform::Event& event) override;
    void layout() override;
    void scrollOffsetChanged() override;
    void liveScroll(platform::LiveScrollPhase phase) override;
    platform::Point lastScrollPoint() const { return _lastScrollPoint; }

  protected:
    void windowContentLayoutChanged() override;

  private:
    // DocumentScroller
    platform::Point documentOffset() const override { return scrollOffset(); }
    platform::Rect visibleArea() const override { return documentVisibleRect(); }
    double scrollerRoom() const override;
    void setDocumentContentSize(platform::Size size) override;
    void setDocumentOffsetY(double y) override;
    void documentDroppedCards() override { updateEmptyBackground(); }

    void liveScrolled();
    void animateTo(platform::Point target, double duration, Done then);

    std::shared_ptr<ThumbnailDocument> _document;
    std::shared_ptr<widgets::EmptyBackgroundLayer> _emptyBackground;
    platform::Point _lastScrollPoint;
    platform::TimerId _animation = 0;
};

}  // namespace gm::thumbnails
