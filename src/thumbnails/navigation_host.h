// SPDX-License-Identifier: MIT
#pragma once

// What the navigation side bar needs of the picture window that hosts it, of that window's
// controller and of its body. The application implements these; the bar only calls them and
// holds the host weakly. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "commands/picture_controller_interface.h"
#include "foundation/shared_enums.h"
#include "icons/icon_id.h"
#include "sources/scanner.h"

namespace gm::foundation {
class Config;
}

namespace gm::thumbnails {

using foundation::AnimateFlags;
using foundation::DisplayMode;

// The window's controller as the bar sees it.
class NavigationController {
  public:
    virtual ~NavigationController() = default;
    // The controller's own settings (the bar's style is stored there).
    virtual foundation::Config& config() = 0;
    // What the window body shows; solo when it shows nothing.
    virtual DisplayMode displayMode() = 0;
    // Removes the bar from the window and narrows the window.
    virtual void hideNavigation() = 0;
    // The controller the side bar's context menu performs its commands with.
    virtual commands::PictureControllerInterfacePtr commandController() = 0;
};

// The window body as the bar sees it.
class NavigationBody {
  public:
    virtual ~NavigationBody() = default;
    // The solo view's scanner, else the grid's, or none.
    virtual sources::ScannerPtr scanner() = 0;
    virtual bool hasSoloView() = 0;
    // The picture the solo view shows, or none.
    virtual imaging::ImageRefPtr soloImageRef() = 0;
    // Whether the body has a thumbnail grid, and the scanner that grid shows.
    virtual bool hasThumbView() = 0;
    virtual sources::ScannerPtr thumbViewScanner() = 0;
    // Shows the picture in the solo view over the grid, making it the scanner's current one.
    virtual void showImage(const imaging::ImageRefPtr& picture,
                           const sources::ScannerPtr& scanner) = 0;
};

// The picture window that hosts the bar.
class NavigationHost {
  public:
    virtual ~NavigationHost() = default;
    // Null when the window has no picture controller or no body.
    virtual NavigationController* navigationController() = 0;
    virtual NavigationBody* navigationBody() = 0;

    // Shows the scanner (and picture) in the window's body in that mode.
    virtual void show(const sources::ScannerPtr& scanner, const imaging::ImageRefPtr& picture,
                      DisplayMode mode, std::function<void(bool)> completion,
                      AnimateFlags animate) = 0;
    // An error toast inside the window, with a beep.
    virtual void promptError(icons::IconId icon, const std::string& message) = 0;
    // The bar's width drag: not final, the bar takes that size and the window follows; final,
    // the width is stored and a bar of width 0 is hidden.
    virtual void navigationDidResize(bool final, double width, double height) = 0;
    // Brings the program to the front (a drop from another program).
    virtual void activate() = 0;
};

}  // namespace gm::thumbnails
