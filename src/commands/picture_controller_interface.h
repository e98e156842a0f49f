// SPDX-License-Identifier: MIT
#pragma once

// What the commands need of a picture window and its controller: the operations they call and
// the few states they read. The application implements them; the commands only call them.
// Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/config.h"
#include "foundation/shared_enums.h"
#include "icons/icon_id.h"
#include "platform/geometry/geometry.h"
#include "platform/graphics/image.h"

namespace gm::commands {

using foundation::AnimateFlags;
using foundation::DisplayMode;
using foundation::ScannerSortKey;
using foundation::WindowPosition;
using icons::IconId;
using platform::Point;

class PictureControllerInterface;
struct AppInfo;

// A picture window as the commands see it: prompts and the window's own size and place.
class PictureWindowInterface {
  public:
    virtual ~PictureWindowInterface() = default;

    // An information toast; no duration means the prompt's default.
    virtual void prompt(std::optional<IconId> icon, std::optional<std::string> text,
                        std::optional<double> duration = std::nullopt) = 0;
    // An error toast, with a beep.
    virtual void promptError(std::optional<IconId> icon, std::optional<std::string> text,
                             std::optional<double> duration = std::nullopt) = 0;
    virtual void promptErrorWithImage(const platform::Image& image, const std::string& text,
                                      std::optional<double> duration = std::nullopt) = 0;

    // Points are in window coordinates.
    virtual void toggleActualSize(std::optional<Point> point) = 0;
    virtual void fitForPicture(std::optional<Point> point) = 0;
    virtual void fitForScreen() = 0;
    virtual void moveTo(WindowPosition position, bool columnFit, bool smaller) = 0;

    // The sort key of the scanner that the window's body shows; none when it shows none.
    virtual std::optional<ScannerSortKey> shownSortKey() const = 0;
    virtual PictureControllerInterface* picController() = 0;
};

// The controller of a picture window. Completions are not used by the commands.
class PictureControllerInterface : public std::enable_shared_from_this<PictureControllerInterface> {
  public:
    virtual ~PictureControllerInterface() = default;

    virtual PictureWindowInterface* picWindow() = 0;
    virtual void close() = 0;

    // The picture the solo view shows, else the grid's selected items (folders included).
    virtual std::optional<std::vector<std::string>> selectedURLs() = 0;
    virtual std::optional<std::string> currentURL() = 0;
    virtual DisplayMode displayMode() = 0;

    // Selection operations: each performs its command on the selection and prompts the outcome.
    virtual void copySelected() = 0;
    virtual void deleteSelected() = 0;
    virtual void rotateSelected() = 0;
    virtual void openSelectedInFinder() = 0;
    // Opens the selection with the application; prompts when there is none or it fails.
    virtual void openWithApp(const AppInfo& app) = 0;

    virtual void showPrevious(AnimateFlags direction) = 0;
    virtual void showNext(AnimateFlags direction) = 0;
    virtual void gotoFirst() = 0;
    virtual void gotoLast() = 0;
    virtual bool previousDirectory(AnimateFlags direction) = 0;
    virtual bool nextDirectory(AnimateFlags direction) = 0;
    virtual bool upperDirectory() = 0;

    virtual void zoom(std::optional<Point> point, double delta) = 0;
    virtual void toggleNavigation() = 0;
    virtual void toggleInspector() = 0;
    virtual void cycleDisplayMode() = 0;
    virtual void setDisplayMode(DisplayMode mode) = 0;
    virtual void toggleFixedWindowSize() = 0;
    virtual void togglePin() = 0;
    virtual void sort(ScannerSortKey key) = 0;
};

using PictureControllerInterfacePtr = std::shared_ptr<PictureControllerInterface>;

}  // namespace gm::commands
