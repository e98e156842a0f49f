// SPDX-License-Identifier: MIT
#pragma once

// What a picture controller needs of its window and of that window's body: prompts, the spinner,
// the display call, sizing and placement, the frame and level for the swap animation, and the
// few states of the body that the stepping, view and file commands read or drive. The picture
// window implements it through an adapter; tests implement it with fakes. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/config.h"
#include "foundation/shared_enums.h"
#include "icons/icon_id.h"
#include "imaging/image_ref.h"
#include "platform/geometry/geometry.h"
#include "platform/windows/window.h"
#include "sources/scanner.h"

namespace gm::commands {
class PictureWindowInterface;
}

namespace gm::app {

using foundation::AnimateFlags;
using foundation::DisplayMode;
using foundation::ScannerSortKey;
using foundation::WindowPosition;
using icons::IconId;
using imaging::ImageRefPtr;
using platform::Point;
using platform::Rect;
using sources::ScannerPtr;

using Completion = std::function<void(bool)>;

class PictureController;

class WindowPort {
  public:
    virtual ~WindowPort() = default;

    // --- identity ---
    // The window as the commands see it; null for fakes that have none.
    virtual commands::PictureWindowInterface* commandsWindow() = 0;
    // The platform window, for close notifications and animations; null for fakes.
    virtual std::shared_ptr<platform::Window> platformWindow() = 0;
    // The window stops reaching its controller (the window swap, before the old one closes).
    virtual void clearController() = 0;

    // --- feedback ---
    virtual void prompt(std::optional<IconId> icon, std::optional<std::string> text) = 0;
    virtual void promptError(std::optional<IconId> icon, std::optional<std::string> text) = 0;
    // An error prompt and a 30-point bounce toward the direction (none: no bounce).
    virtual void promptErrorAndBounce(AnimateFlags flags, std::optional<IconId> icon,
                                      std::optional<std::string> text) = 0;
    virtual void showLoading(double delay) = 0;
    virtual void hideLoading() = 0;

    // --- content ---
    // Hands scanner, picture and mode to the body; the completion runs once.
    virtual void show(const ScannerPtr& scanner, const ImageRefPtr& picture, DisplayMode mode,
                      Completion completion, AnimateFlags animate) = 0;
    virtual void fitWindow(bool inPlace, bool force) = 0;
    // Calls `then` once what fitWindow reads is known (a grid's cards that fill the screen have
    // their sizes), or once waiting longer would only delay the window; at once for a window
    // with nothing to wait for.
    virtual void waitUntilFitKnown(std::function<void()> then) { then(); }
    // Called before show: the grid it displays keeps its thumbnails back until the next
    // waitUntilFitKnown ends, so that nothing goes ahead of what that wait reads.
    virtual void holdGridUntilFitKnown() {}
    virtual void moveTo(WindowPosition position, bool fitColumn, bool smaller) = 0;
    virtual bool isFullScreen() = 0;
    virtual bool isNavigationShown() = 0;
    virtual void showNavigation() = 0;
    virtual void hideNavigation() = 0;
    virtual void refreshToolBar() = 0;
    // Freezes the content as a picture while the frame changes in a swap.
    virtual void prepareSwapSnapshot() = 0;
    // Screen rects (y-up points) of the grid card showing the picture and of the shown picture.
    virtual std::optional<Rect> screenRectOfCardFor(const ImageRefPtr& picture) = 0;
    virtual std::optional<Rect> screenRectOfSolo() = 0;

    // --- window ---
    virtual Rect frame() = 0;
    virtual void setFrame(const Rect& frame, bool display) = 0;
    virtual void setAlphaValue(double alpha) = 0;
    virtual platform::WindowLevel level() = 0;
    virtual void setLevel(platform::WindowLevel level) = 0;
    virtual void setFrameAutosaveName(const std::string& name) = 0;
    virtual void makeKeyAndOrderFront() = 0;
    // Readies a hidden window's first showing without showing it; a window that needs nothing
    // readied ignores it.
    virtual void prepareToShow() {}
    virtual void orderFront() = 0;
    virtual bool isVisible() = 0;
    virtual bool isMiniaturized() = 0;
    virtual void close() = 0;
    // Keeps the shown window above the others until it closes, under a window manager too.
    virtual void keepAbove() {}
    // Animates frame and opacity over the duration, then runs `end`.
    virtual void animateTo(const Rect& frame, double alpha, double duration,
                           std::function<void()> end) = 0;

    // --- body ---
    virtual bool hasBody() = 0;
    // The body shows nothing (the empty background).
    virtual bool isEmpty() = 0;
    // The grid's mode while a picture is open over the grid.
    virtual DisplayMode bodyDisplayMode() = 0;
    // The grid's scanner, else the solo view's, else none.
    virtual ScannerPtr bodyScanner() = 0;

    // --- solo view ---
    virtual bool hasSoloView() = 0;
    virtual ScannerPtr soloScanner() = 0;
    virtual ImageRefPtr soloPicture() = 0;
    // Shows a picture of the scanner in the solo view and makes it current.
    virtual void showImage(const ImageRefPtr& picture, const ScannerPtr& scanner,
                           Completion completion) = 0;
    virtual void zoomSolo(std::optional<Point> point, double delta) = 0;
    virtual void showInspector() = 0;
    virtual void hideInspector() = 0;

    // --- grid ---
    virtual bool hasThumbView() = 0;
    virtual ScannerPtr thumbScanner() = 0;
    virtual void reveal(const ImageRefPtr& picture, Completion completion) = 0;
    // Whether the grid has a card for the picture (it leaves out files it cannot read).
    virtual bool gridShows(const ImageRefPtr& picture) = 0;
    // Scrolls to the top (or the bottom when `toBottom`), animated.
    virtual void scrollToEnd(bool toBottom, Completion completion) = 0;
    virtual std::int64_t cardColumn() = 0;
    virtual void setCardColumn(std::int64_t columns) = 0;
    // The selected cards' paths (folders and archives included); none without a selection.
    virtual std::optional<std::vector<std::string>> selectedURLs() = 0;
    virtual void setTransparencyGrid(bool on) = 0;
    // The grid decodes its thumbnails again at the current scale level and lays them out anew.
    virtual void relayoutThumbnails() {}
    virtual void setHasShadow(bool shadow) {
        if (auto window = platformWindow()) window->setHasShadow(shadow);
    }
};

using WindowPortPtr = std::shared_ptr<WindowPort>;

// Makes a new, hidden window for the controller, at the frame when one is given.
using WindowFactory = std::function<WindowPortPtr(const std::shared_ptr<PictureController>&,
                                                  std::optional<Rect> frame)>;

}  // namespace gm::app
