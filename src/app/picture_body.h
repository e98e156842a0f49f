// SPDX-License-Identifier: MIT
#pragma once

// The content area of a picture window: it shows nothing (the empty background), the thumbnail
// grid, a picture over the grid or a picture alone, moves between these with zooms between a
// card and the picture, keeps the window's chrome, title and size in step, and is the solo
// view's delegate. It is also the window's input surface: clicks, holds, scrolls, a file drag
// out and file drops. Main thread only; make it with PictureBody::make.

#include <memory>
#include <optional>
#include <vector>

#include "app/body_grid.h"
#include "app/scroll_rules.h"
#include "app/window_owner.h"
#include "commands/command.h"
#include "foundation/shared_enums.h"
#include "icons/icons.h"
#include "solo/solo_host.h"
#include "solo/solo_view.h"
#include "widgets/empty_background_layer.h"
#include "widgets/event_view.h"

namespace gm::app {

class PictureWindow;

enum class BodyState { empty, grid, pictureOverGrid, pictureOnly };

class PictureBody : public widgets::EventView, public solo::SoloViewDelegate {
  public:
    using Rect = platform::Rect;
    using Event = platform::Event;

    static std::shared_ptr<PictureBody> make(const Rect& frame = {});
    explicit PictureBody(const Rect& frame);
    ~PictureBody() override;

    // --- relations ---
    void setPicWindow(const std::shared_ptr<PictureWindow>& window) { _window = window; }
    std::shared_ptr<PictureWindow> picWindow() const { return _window.lock(); }
    WindowOwner* picController() const;

    // --- what it shows ---
    bool needsUpdateToolbar() const { return _needsUpdateToolbar; }
    void setNeedsUpdateToolbar(bool needs);
    const std::shared_ptr<widgets::EmptyBackgroundLayer>& emptyBg() const { return _emptyBg; }
    void setEmptyBg(std::shared_ptr<widgets::EmptyBackgroundLayer> layer);
    const std::shared_ptr<solo::SoloView>& soloView() const { return _soloView; }
    void setSoloView(std::shared_ptr<solo::SoloView> view);
    const std::shared_ptr<BodyGrid>& thumbView() const { return _thumbView; }
    void setThumbView(std::shared_ptr<BodyGrid> grid);
    sources::ScannerPtr scanner() const;
    bool isEmpty() const { return !_thumbView && !_soloView; }
    bool isSoloOnly() const { return _soloView && !_thumbView; }
    BodyState state() const;
    foundation::DisplayMode displayMode() const;

    // --- showing ---
    void show(sources::ScannerPtr scanner, imaging::ImageRefPtr picture,
              foundation::DisplayMode mode, Completion completion,
              foundation::AnimateFlags animate);
    void showImage(const imaging::ImageRefPtr& picture, const sources::ScannerPtr& scanner,
                   std::optional<GridCard> fromCard = std::nullopt, Completion completion = {},
                   bool closeThumbnails = false);
    void backToThumbnails(Completion completion = {});
    // The grid the next show displays keeps its thumbnails back until its measure wait ends
    // (BodyGrid::holdDisplayUntilMeasured); no later show is held.
    void holdNextGridUntilMeasured() { _holdNextGrid = true; }
    void thumbnailsDidLoad();
    void didShow(foundation::DisplayMode mode, foundation::DisplayMode previous);
    void soloViewDidChangePicture(solo::SoloView& view) override;
    void soloViewDidZoom(solo::SoloView& view) override;
    void layout() override;

    // --- gestures ---
    void onClick(const Event& event) override;
    void onDoubleClick(const Event& event) override;
    // The card Return opens in a grid shown alone: the first selected card, else the card of
    // the grid's current picture (what a fresh grid reveals), else the first card.
    std::optional<GridCard> cardForReturn() const;
    // Opens that card over the grid as a click would, so that Esc comes back to the grid;
    // false when no grid shows alone or it has no card.
    bool openCardForReturn();
    bool onHoldDown(const Event& event) override;
    void onHoldUp(const Event& event) override;
    void onHoldDragged(const Event& event) override;
    void onRightClick(const Event& event) override;
    bool onDragStart(const Event& event) override;
    bool onScrollStart(const Event& event) override;
    void onScrolling(const Event& event, platform::Point& delta, double& seconds) override;
    void onScrollEnd(const std::optional<Event>& event, platform::Point delta,
                     double seconds) override;
    int scrollActionCount() const { return _scrollActionCount; }
    bool performScrollAction(const Event& event, bool first, bool ended, double dx, double dy,
                             double seconds);

    // --- drag out and drops ---
    // Starts a file drag of the shown picture or the pressed card's files; always false (a
    // drag that starts runs on its own).
    bool beginDragging(const Event& event, bool dragged);
    bool isDraggingFiles() const { return _draggingSession; }
    // Collects the files a drag out would carry: (path, image) pairs.
    std::vector<std::pair<std::string, platform::Image>> dragItems(const Event& event,
                                                                   bool dragged);
    platform::DragOperation draggingEntered(const platform::DragInfo& info) override;
    void draggingExited() override;
    bool performDragOperation(const platform::DragInfo& info) override;

  private:
    std::shared_ptr<PictureBody> self();
    std::shared_ptr<solo::SoloView> makeSoloView(const Rect& frame);
    void showGrid(const sources::ScannerPtr& scanner, const imaging::ImageRefPtr& picture,
                  foundation::DisplayMode mode, Completion completion, bool holdDisplay);
    void zoomBack(const Completion& completion);
    void pictureGone(solo::SoloView& view);
    // Keeps the title's "(i/n)" in step with the list of the shown picture as files come and go.
    void followSoloList(const sources::ScannerPtr& scanner);
    void clickOnGrid(const Event& event);
    void doubleClickOnGrid(const Event& event);
    void openFolderCard(const GridCard& card, bool enter);
    // A click's action on a card: its picture, or a folder's preview, opens over the grid.
    void openCardOverGrid(const GridCard& card);
    bool scrollZoom(const Event& event, const scroll::Reading& reading,
                    const scroll::Moment& moment);
    void setIconCursor(const icons::IconCursor& cursor);
    void zoomOpen(const std::shared_ptr<solo::SoloView>& view, const imaging::ImageRefPtr& picture,
                  const sources::ScannerPtr& scanner, Rect from, Rect to, Completion completion,
                  bool closeThumbnails);
    void performBinding(const commands::CommandPtr& command, const Event& event,
                        std::optional<foundation::AnimateFlags> flag);
    void promptNoPicture(const char* text);
    Rect soloFrameOverGrid() const;

    bool _needsUpdateToolbar = false;
    bool _layoutPending = false;
    std::shared_ptr<widgets::EmptyBackgroundLayer> _emptyBg;
    std::shared_ptr<solo::SoloView> _soloView;
    std::shared_ptr<BodyGrid> _thumbView;
    int _scrollActionCount = 0;
    bool _draggingSession = false;
    bool _holdNextGrid = false;
    std::weak_ptr<PictureWindow> _window;
    std::shared_ptr<sources::ScannerListener> _soloListListener;
    std::weak_ptr<sources::Scanner> _soloList;
};

}  // namespace gm::app
