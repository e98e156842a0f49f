// SPDX-License-Identifier: MIT
#pragma once

// What the picture window needs of the navigation side bar it hosts: its view, the scanner it
// shows, showing a scanner or the favourites, its style and re-selecting the current item. An
// adapter over the side bar implements it; the bar reports its width drags to the window
// (PictureWindow::navigationDidResize). Main thread only.

#include <functional>
#include <memory>
#include <vector>

#include "platform/views/view.h"
#include "sources/scanner.h"

namespace gm::app {

class PictureWindow;

class NavigationBar {
  public:
    virtual ~NavigationBar() = default;
    virtual std::shared_ptr<platform::View> view() = 0;
    virtual sources::ScannerPtr scanner() const = 0;
    virtual void show(const sources::ScannerPtr& scanner) = 0;
    virtual void setShowedFavorite(bool favorite) = 0;
    virtual void setStyleFlag(std::int64_t style) = 0;
    // Selects and reveals the window's current item a moment later.
    virtual void setNeedsUpdateSelected() = 0;
    // The bar's controls (its buttons and the width strip): where the window's title bar lies
    // over them, they still take the pointer themselves.
    virtual std::vector<std::shared_ptr<platform::View>> controls() const { return {}; }
};

// Makes the side bar of a window; the application installs the real maker at start.
using NavigationMaker = std::function<std::shared_ptr<NavigationBar>(const platform::Rect& frame,
                                                                     PictureWindow& window)>;
void setNavigationMaker(NavigationMaker maker);
const NavigationMaker& navigationMaker();

}  // namespace gm::app
