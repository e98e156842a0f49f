// SPDX-License-Identifier: MIT
#pragma once

// The thumbnail grid as the window body uses it: a BodyGrid over a ThumbnailView, translating
// cards into the body's card values and window points into the grid's own. Main thread only.

#include <memory>

#include "app/body_grid.h"
#include "thumbnails/thumbnail_view.h"

namespace gm::app {

// Serves the BodyGrid interface by forwarding calls to a ThumbnailView or to that view's document.
// Cards go out as GridCard values built by `value`; when one comes back, `find` looks up its
// identity among the document's current cards, so a value may outlast its card without harm to the
// lookup. The adapter keeps no card state of its own: the view is its one member, and answers are
// read from it at the time of the call.
class ThumbnailGridAdapter final : public BodyGrid {
  public:
    explicit ThumbnailGridAdapter(const platform::Rect& frame);

    // The maker the application installs (setGridMaker).
    static std::shared_ptr<BodyGrid> make(const platform::Rect& frame);

    const std::shared_ptr<thumbnails::ThumbnailView>& grid() const { return _grid; }

    // The same object that `grid` returns, seen as a plain view; the caller shares its ownership.
    std::shared_ptr<platform::View> view() override { return _grid; }
    sources::ScannerPtr scanner() const override { return _grid->scanner(); }
    std::int64_t cardColumn() const override { return _grid->cardColumn(); }
    void setCardColumn(std::int64_t columns) override { _grid->setCardColumn(columns); }
    void display(const sources::ScannerPtr& scanner, const imaging::ImageRefPtr& focus,
                 foundation::DisplayMode mode, Completion completion, double timeout) override;
    foundation::DisplayMode layoutMode() const override;
    platform::Size idealContentSize() const override { return _grid->idealContentSize(); }
    void waitUntilMeasured(double height, std::function<void()> then, double timeout) override {
        // The bool that the document reports is dropped, so `then` cannot learn from its arguments
        // how the wait ended. It is called without a check and must therefore not be empty.
        _grid->document()->waitUntilMeasured(
            height, [then = std::move(then)](bool) { then(); }, timeout);
    }
    void holdDisplayUntilMeasured() override { _grid->document()->holdDisplayUntilMeasured(); }
    std::optional<GridCard> cardAt(platform::Point windowPoint, bool precise,
                                   bool excludeFolders) override;
    std::optional<GridCard> cardMatching(const imaging::ImageRefPtr& picture) override;
    void select(const GridCard& card, bool toggle, bool append) override;
    void clearSelection() override;
    std::vector<GridCard> selecteds() override;
    std::optional<GridCard> firstCard() override;
    std::optional<platform::Rect> screenRectForItem(const std::optional<GridCard>& card,
                                                    const imaging::ImageRefPtr& picture) override;
    std::optional<platform::Rect> screenRectOfCard(const GridCard& card) override;
    void scrollCardIntoViewForReturn(const GridCard& card) override;
    void setTransparencyGrid(bool on) override;
    void relayout() override;
    void setItemsReloaded(std::function<void()> handler) override {
        _grid->setItemsReloaded(std::move(handler));
    }
    void setCovered(bool covered) override;
    void reveal(const imaging::ImageRefPtr& picture, Completion completion) override;
    void scrollToEnd(bool bottom, Completion completion) override;
    std::optional<std::vector<std::string>> selectedURLs(bool excludeFolders) override;
    std::optional<std::string> cardURLAt(platform::Point windowPoint, bool precise,
                                         bool excludeFolders) override;

  private:
    // The card must not be null, as its fields are read straight away.
    GridCard value(const thumbnails::ThumbnailCardPtr& card) const;
    // Returns null when no current card has that identity, so the result has to be tested or
    // passed on as no card.
    thumbnails::ThumbnailCardPtr find(const GridCard& card) const;

    std::shared_ptr<thumbnails::ThumbnailView> _grid;
};

}  // namespace gm::app
