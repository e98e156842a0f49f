// SPDX-License-Identifier: MIT
#pragma once

// The document of a thumbnail scroll view: one card per picture or folder, laid out in the
// adaptive, masonry or list layout, with the selection, the item lookups, hit tests, the fill
// waits and the display scheduling. It is virtual: the view is only as large as the visible
// area and draws the shown cards moved by the scroll offset, so a grid of any height fits in
// it; coordinates of cards are document coordinates (y down from the grid's top). Main thread
// only; make it with std::make_shared.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/dispatch/timers.h"
#include "platform/views/view.h"
#include "thumbnails/display_scheduler.h"
#include "thumbnails/thumbnail_card.h"
#include "thumbnails/thumbnail_item.h"
#include "thumbnails/thumbnail_layout.h"

namespace gm::thumbnails {

// How the document reaches the scroll view around it: the offset it shows and the content
// size it scrolls over. Without one, the document shows its top-left corner.
struct LayoutPassResult;

class DocumentScroller {
  public:
    virtual ~DocumentScroller() = default;
    // Points from the document's top-left corner to the scroll view's: where it is drawn.
    virtual platform::Point documentOffset() const = 0;
    // The part of the document that the scroll view shows clear of its insets (the title bar
    // over its top): what counts as on screen.
    virtual platform::Rect visibleArea() const = 0;
    virtual void setDocumentContentSize(platform::Size size) = 0;
    // Sets the offset at once, as a layout pass that keeps a card in place does: y is where
    // the visible area's top goes.
    virtual void setDocumentOffsetY(double y) = 0;
    // The points at the right edge that the scroller covers while the content overflows.
    virtual double scrollerRoom() const { return 0; }
    // The document let cards go of itself: a card that could not be prepared, or whose item
    // went away. Its last card may have gone.
    virtual void documentDroppedCards() {}
};

// Makes the card of a folder or archive scanner; the folder card's file provides it.
std::shared_ptr<ThumbnailCard> makeFolderCard(const sources::ScannerPtr& scanner);

class ThumbnailDocument : public platform::View, private DisplayHost {
  public:
    using Then = std::function<void(bool)>;
    static constexpr double fillPollInterval = 0.06;
    static constexpr double visiblePollInterval = 0.1;
    static constexpr double shownPollInterval = 0.02;

    explicit ThumbnailDocument(const platform::Rect& frame = {});
    ~ThumbnailDocument() override;

    bool isFlipped() const override { return true; }
    void layout() override;

    // --- settings ---
    LayoutMode layoutMode() const { return _settings.mode; }
    void setLayoutMode(LayoutMode mode);
    std::int64_t cardColumn() const { return _settings.cardColumn; }
    void setCardColumn(std::int64_t column);
    double cardSpace() const { return _settings.cardSpace; }
    void setCardSpace(double space);
    double thumbnailScale() const { return _thumbnailScale; }
    void setThumbnailScale(double scale) { _thumbnailScale = scale; }
    bool thumbTransparencyGrid() const { return _thumbTransparencyGrid; }
    void setThumbTransparencyGrid(bool on);

    // --- geometry of the whole document ---
    // (0, 0, width, content height): what a full-size document view's frame would be.
    platform::Rect documentFrame() const;
    // The part of the document shown now, in document coordinates.
    platform::Rect visibleRect() const override;
    void setScroller(DocumentScroller* scroller) { _scroller = scroller; }
    // The layer the shown cards hang in, moved by the scroll offset.
    const std::shared_ptr<platform::Layer>& stage() const { return _stage; }
    // Follows a new scroll offset.
    void scrollOffsetChanged();

    // --- cards and items ---
    // In item order; empty when the document has none.
    const std::vector<ThumbnailCardPtr>& cards() const { return _cards; }
    void updateItems(const std::vector<ThumbnailItem>& items, std::int64_t focusIndex);
    void addItems(const std::vector<ThumbnailItem>& items);
    void removeItems(const std::vector<ThumbnailItem>& items);
    void removeAll();
    ThumbnailCardPtr makeCard(const ThumbnailItem& item);
    // The point is in this view's coordinates.
    ThumbnailCardPtr cardAt(platform::Point point, bool precise, bool excludeFolders) const;
    ThumbnailCardPtr cardFor(const ThumbnailItem& item) const;
    std::optional<std::size_t> indexOf(const ThumbnailItem& item) const;
    ThumbnailCardPtr cardMatching(const ThumbnailItem& item) const;
    static std::optional<std::size_t> findCardIndex(const ThumbnailItem& item,
                                                    const std::vector<ThumbnailCardPtr>& cards,
                                                    bool matchPreviews);

    // --- selection ---
    // A card, or anything cardFor accepts.
    bool select(const ThumbnailItem& item, bool toggle = false, bool append = false);
    bool select(const ThumbnailCardPtr& card, bool toggle = false, bool append = false);
    bool deselect(const ThumbnailCardPtr& card);
    void clearSelection();
    const std::optional<std::vector<ThumbnailCardPtr>>& selecteds() const { return _selecteds; }
    std::optional<std::vector<std::string>> selectedURLs(bool excludeFolders = false) const;

    // --- waits ---
    void waitUntilFilled(Then then, double timeout);
    void waitUntilVisibleLoaded(Then then, double timeout);
    void checkFilled(Then then, std::int64_t tries);
    void checkVisibleLoaded(Then then, std::int64_t tries);
    // Calls `then` with true once every picture card in view shows its thumbnail or its broken
    // face (its load has ended), with false after `timeout` seconds. Folder cards never hold it
    // up, as their previews may come much later; a document without cards answers at once.
    void waitUntilVisibleShown(Then then, double timeout);
    // Calls `then` with true once the cards from the first on have the sizes that give the
    // grid's natural size (idealContentSize) up to `height` picture pixels, or every card its
    // size when the grid is lower; with false after `timeout` seconds. Only sizes are waited
    // for, never thumbnails: the display is held meanwhile, so that no thumbnail or preview
    // goes ahead of the size reads, and refreshed as the last wait ends. A document without
    // cards answers at once.
    void waitUntilMeasured(double height, Then then, double timeout);
    // Holds the display from now on as a measure wait does, until the next measure wait ends:
    // taken before the cards are filled in, it keeps every thumbnail and preview back from the
    // start, as the fill may end before the focus card has its size, and the display go on
    // before the owner that reveals it can start its wait.
    void holdDisplayUntilMeasured();

    // --- layout ---
    // Asks for a full layout pass at the next frame.
    void setNeedsLayout();
    // Runs the pass asked for: a full one, or one over the cards from the first whose size
    // arrived since the last pass, when nothing else changed.
    void layoutIfNeeded();
    // A full pass over every card.
    void layoutCards(bool animated);
    // How many cards the last pass placed (for tests).
    std::size_t lastPassCardCount() const { return _lastPassCards; }
    platform::Size idealContentSize() const;

    // --- the held card ---
    // Keeps the card's top `margin` points below the visible top, as far as the clamping
    // allows, through the layout passes and resizes that follow, as the sizes of the cards
    // before it arrive and the window takes its size; let go when the user scrolls, the view
    // is scrolled elsewhere or the card leaves the document.
    void holdInView(const ThumbnailCardPtr& card, double margin);
    void releaseHeldCard() { _held.reset(); }
    ThumbnailCardPtr heldCard() const { return _held ? _held->card.lock() : nullptr; }
    // Scrolls the held card back to its place; false when no laid-out card is held.
    bool keepHeldCard();

    // --- display scheduling ---
    platform::Rect itemsDisplayRect() const { return _scheduler.itemsDisplayRect(); }
    bool pauseDisplay() const { return _scheduler.pauseDisplay(); }
    void setPauseDisplay(bool paused) { _scheduler.setPauseDisplay(paused); }
    // A picture shown over the document covers it: see DisplayScheduler::setCovered. The size
    // reads of cards not yet measured wait meanwhile, as the picture's decode is what the user
    // waits for; the grid is not seen until it shows alone again.
    bool isCovered() const { return _scheduler.isCovered(); }
    void setCovered(bool covered);
    void setNeedsRefreshDisplay() { _scheduler.setNeedsRefreshDisplay(); }
    // Lets every card's thumbnail go; the cards on screen decode theirs again, at the level
    // read then (after the thumbnail scale changed).
    void reloadThumbnails();
    void refreshDisplay() { _scheduler.refreshDisplay(); }
    const DisplayScheduler& scheduler() const { return _scheduler; }

  private:
    void checkVisibleShown(Then then, std::int64_t tries);
    bool visibleCardsShown() const;
    bool measuredTo(double height) const;
    // Answers the measure waits whose sizes are known now.
    void checkMeasured();
    // Lets the display go once no measure wait is left or held for.
    void releaseDisplayHold();
    // What the last pass leaves for a later one that starts from a group.
    struct PassRecord {
        double width = 0;
        // Indexes of the cards laid out, in order.
        std::vector<std::size_t> laidOut;
        LayoutGroups groups;
    };

    // Places the cards for the width (the layout pass's result, not yet applied).
    LayoutPassResult runLayoutAt(double w);
    // The pass at the width the scroller leaves, given the document's full width: the width
    // taken and the pass.
    std::pair<double, LayoutPassResult> runLayoutClearOfScroller(double full);
    // The width the cards are laid out in: content taller than the view shows the scroller over
    // the right edge, and the cards keep clear of it.
    double layoutWidth() const;
    double scrollerRoom() const;
    double visibleHeight() const;
    std::shared_ptr<ThumbnailDocument> self();
    void requestLayoutFrame();
    // A card's size arrived: a pass from its group on places it.
    void sizeArrived(const ThumbnailCard* card);
    // The pass from the group of the first card whose size arrived; false when only a full pass
    // will do, which then places every card again.
    bool layoutArrivals();
    bool arrivedPositions(std::vector<std::size_t>& positions);
    // The cards laid out from group `from` on, a card given only once.
    std::vector<std::size_t> passCandidates(const LayoutGroup& from,
                                            const std::vector<std::size_t>& arrived) const;
    const CardGeometry* anchorInGroups(std::size_t groupEnd, const platform::Rect& visible) const;
    void extendFrameIndex(const std::vector<std::size_t>& candidates);
    // The cards changed other than by an append: no pass may start from a group.
    void forgetPass();
    void adoptCard(const ThumbnailCardPtr& card);
    void dropCard(const ThumbnailCardPtr& card);
    void takeOut(const ThumbnailCardPtr& card);
    bool prepareCard(const ThumbnailCardPtr& card);
    void setContentHeight(double height);
    void placeStage();

    // DisplayHost
    std::shared_ptr<const std::vector<DisplayCardPtr>> displayCards() const override;
    platform::Size boundsSize() const override;
    double documentHeight() const override { return _contentHeight; }
    double averageWorkTime() const override;
    std::uint64_t memoryBudget() const override;

  public:
    // Where the grid's display bands read the shared queue's mean work time (seconds); tests
    // put a fixed one in its place, and none restores the queue's own.
    static void setAverageWorkTimeSource(std::function<double()> source);

  private:
    std::shared_ptr<const CardFrameIndex> frameIndex() const override { return _frameIndex; }

    struct HeldCard {
        std::weak_ptr<ThumbnailCard> card;
        double margin = 0;
    };

    // The offset that puts the held card in its place in content of that height, if any.
    std::optional<double> heldCardOffset(double contentHeight) const;

    LayoutSettings _settings;
    double _thumbnailScale = 2.0;
    bool _thumbTransparencyGrid = false;
    std::vector<ThumbnailCardPtr> _cards;
    // The cards as the display scheduling sees them, made again only when the cards changed.
    mutable std::shared_ptr<const std::vector<DisplayCardPtr>> _displayCards;
    // The frames of the last layout pass in document order; none for masonry, whose columns
    // interleave, and from any change of the cards but an append until the next pass.
    std::shared_ptr<const CardFrameIndex> _frameIndex;
    std::optional<std::vector<ThumbnailCardPtr>> _selecteds;
    std::shared_ptr<platform::Layer> _stage;
    DocumentScroller* _scroller = nullptr;
    double _contentHeight = 0;
    bool _needsLayout = false;
    bool _needsFullLayout = false;
    std::optional<PassRecord> _pass;
    // The cards whose size arrived since the last pass.
    std::vector<const ThumbnailCard*> _arrived;
    // Positions of the cards, made when a pass needs them and forgotten as the cards change.
    std::unordered_map<const ThumbnailCard*, std::size_t> _positions;
    std::size_t _lastPassCards = 0;
    std::optional<HeldCard> _held;
    struct MeasureWait {
        std::uint64_t serial = 0;
        double height = 0;
        Then then;
        platform::TimerId timeout = 0;
    };
    std::vector<MeasureWait> _measureWaits;
    std::uint64_t _measureSerial = 0;
    // The display is held for a measure wait not started yet.
    bool _heldForMeasure = false;
    DisplayScheduler _scheduler;
    // Shared with the size reads of this document's cards; set while the document is covered.
    std::shared_ptr<bool> _sizeReadHold = std::make_shared<bool>(false);
};

}  // namespace gm::thumbnails
