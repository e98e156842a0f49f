// SPDX-License-Identifier: MIT
#pragma once

// A window controller and a thumbnail grid for the picture window's and the body's tests,
// recording what they are asked.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/body_grid.h"
#include "app/window_owner.h"

namespace gm::app::testing {

// Doubles for the window's controller and the body's grid that do no real work: calls are counted
// or stored in public fields, and queries give fixed answers or those a test has put in the
// fields. A completion that is run at all is run before the call returns, so a test needs no wait
// for it. Commands with an empty body leave no trace, so a test cannot tell from these classes
// that they were called.
class FakeOwner final : public WindowOwner {
  public:
    // --- commands::PictureControllerInterface ---
    commands::PictureWindowInterface* picWindow() override { return window; }
    void close() override { ++closes; }
    std::optional<std::vector<std::string>> selectedURLs() override { return std::nullopt; }
    std::optional<std::string> currentURL() override { return std::nullopt; }
    foundation::DisplayMode displayMode() override { return foundation::DisplayMode::solo; }
    void copySelected() override {}
    void deleteSelected() override {}
    void rotateSelected() override {}
    void openSelectedInFinder() override { ++reveals; }
    void openWithApp(const commands::AppInfo&) override {}
    // The direction is recorded and the flags are dropped: previous, next, next leaves -1, 1, 1 in
    // `steps`.
    void showPrevious(foundation::AnimateFlags) override { steps.push_back(-1); }
    void showNext(foundation::AnimateFlags) override { steps.push_back(1); }
    void gotoFirst() override {}
    void gotoLast() override {}
    bool previousDirectory(foundation::AnimateFlags) override { return false; }
    bool nextDirectory(foundation::AnimateFlags) override { return false; }
    bool upperDirectory() override { return false; }
    void zoom(std::optional<platform::Point>, double) override {}
    void toggleNavigation() override {}
    // Goes through the setter, so a toggle also raises `inspectorChanges`.
    void toggleInspector() override { setDisplayInspector(!inspector); }
    void cycleDisplayMode() override {}
    void setDisplayMode(foundation::DisplayMode) override {}
    void toggleFixedWindowSize() override {}
    void togglePin() override {}
    void sort(foundation::ScannerSortKey) override {}

    // --- WindowOwner ---
    foundation::Config& config() override { return settings; }
    bool displayInspector() const override { return inspector; }
    void setDisplayInspector(bool display) override {
        inspector = display;
        // Counts calls, not changes of value: setting true twice adds 2.
        ++inspectorChanges;
    }
    std::optional<platform::Size> liveWindowResize() const override { return live; }
    void setLiveWindowResize(std::optional<platform::Size> size) override { live = size; }
    // Records the paths before the completion runs, so a completion that looks at `loads` finds
    // this request last. The result is `loadResult`, which a test sets to false to play a failed
    // load.
    void load(std::vector<std::string> paths, Completion completion) override {
        loads.push_back(std::move(paths));
        if (completion) completion(loadResult);
    }
    // Keeps only the picture, null included; the completion is dropped without being called.
    void display(sources::ScannerPtr, imaging::ImageRefPtr picture, foundation::DisplayMode,
                 Completion, foundation::AnimateFlags) override {
        displayed.push_back(picture);
    }
    void hideNavigation() override { ++navigationHides; }
    bool isPreventingSleep() const override { return pinned; }

    // Not owned; null until a test sets it, as WindowFixture does once the window is made.
    commands::PictureWindowInterface* window = nullptr;
    foundation::Config settings;
    bool inspector = false;
    int inspectorChanges = 0;
    std::optional<platform::Size> live;
    std::vector<std::vector<std::string>> loads;
    bool loadResult = true;
    std::vector<imaging::ImageRefPtr> displayed;
    std::vector<int> steps;
    int closes = 0;
    int reveals = 0;
    int navigationHides = 0;
    bool pinned = false;
};

// A grid of one card per picture of its scanner, laid out in a row of 100-point squares.
class FakeGrid final : public BodyGrid {
  public:
    // The view is made once and returned by every view() call, so its identity stays the same for
    // the grid's life.
    explicit FakeGrid(const platform::Rect& frame)
        : _view(std::make_shared<platform::View>(frame)) {}

    std::shared_ptr<platform::View> view() override { return _view; }
    sources::ScannerPtr scanner() const override { return shown; }
    std::int64_t cardColumn() const override { return columns; }
    void setCardColumn(std::int64_t value) override { columns = value; }
    // Everything kept is stored before the completion reports success, and `displays` counts
    // repeated requests for the same scanner too.
    void display(const sources::ScannerPtr& scanner, const imaging::ImageRefPtr& focus,
                 foundation::DisplayMode mode, Completion completion, double timeout) override {
        shown = scanner;
        layout = mode;
        lastFocus = focus;
        lastTimeout = timeout;
        ++displays;
        if (completion) completion(true);
    }
    foundation::DisplayMode layoutMode() const override { return layout; }
    platform::Size idealContentSize() const override { return ideal; }
    // The point and both flags are ignored: a press anywhere hits `pressed`, or nothing when that
    // is empty.
    std::optional<GridCard> cardAt(platform::Point, bool, bool) override { return pressed; }
    // Finds nothing unless `matching` is set; then any non-null picture gets a fresh card, whether
    // or not the scanner holds it.
    std::optional<GridCard> cardMatching(const imaging::ImageRefPtr& picture) override {
        if (!matching || !picture) return std::nullopt;
        GridCard card;
        card.picture = picture;
        card.thumbRect = cardRect;
        return card;
    }
    // Only logs the request; `selected` stays as the test set it, so selecteds() does not reflect
    // this call.
    void select(const GridCard& card, bool toggle, bool append) override {
        selections.push_back({card.identity, toggle, append});
    }
    void clearSelection() override { ++clears; }
    std::vector<GridCard> selecteds() override { return selected; }
    std::optional<GridCard> firstCard() override { return first; }
    // The same rectangle answers for every card and picture; an empty `cardRect` plays an item
    // that has no place on the screen.
    std::optional<platform::Rect> screenRectForItem(const std::optional<GridCard>&,
                                                    const imaging::ImageRefPtr&) override {
        return cardRect;
    }
    std::optional<platform::Rect> screenRectOfCard(const GridCard&) override { return cardRect; }
    void scrollCardIntoViewForReturn(const GridCard&) override { ++scrolls; }
    void setTransparencyGrid(bool) override {}
    void setCovered(bool value) override { covered = value; }
    // Kept for the test to call by hand, as nothing in this class runs it.
    void setItemsReloaded(std::function<void()> handler) override {
        itemsReloaded = std::move(handler);
    }
    std::optional<std::vector<std::string>> selectedURLs(bool) override { return std::nullopt; }
    std::optional<std::string> cardURLAt(platform::Point, bool, bool) override {
        return std::nullopt;
    }

    struct Selection {
        // For comparing only: it does not keep the card's object alive.
        const void* identity;
        bool toggle;
        bool append;
    };

    sources::ScannerPtr shown;
    std::function<void()> itemsReloaded;
    foundation::DisplayMode layout = foundation::DisplayMode::adaptive;
    imaging::ImageRefPtr lastFocus;
    double lastTimeout = 0;
    int displays = 0;
    std::int64_t columns = 0;
    platform::Size ideal{400, 300};
    std::optional<GridCard> pressed;
    bool matching = false;
    std::optional<platform::Rect> cardRect;
    std::vector<Selection> selections;
    int clears = 0;
    std::vector<GridCard> selected;
    std::optional<GridCard> first;
    int scrolls = 0;
    std::optional<bool> covered;  // none until the body first says

  private:
    std::shared_ptr<platform::View> _view;
};

}  // namespace gm::app::testing
