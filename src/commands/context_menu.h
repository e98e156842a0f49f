// SPDX-License-Identifier: MIT
#pragma once

// The menu of a right click in a picture window: it carries the window's controller and the
// extras (the files it was opened on) that its entries' commands are performed with. Built,
// shown and released by one pop-up; the four builders make the side bar's, the solo display's,
// the grid's and the empty window's menus. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commands/menu.h"
#include "platform/menus/menu.h"
#include "platform/views/event.h"

namespace gm::commands {

// What the grid's menu asks of the thumbnail grid.
class ThumbnailGrid {
  public:
    virtual ~ThumbnailGrid() = default;
    // The selected cards' URLs, or none when nothing is selected.
    virtual std::optional<std::vector<std::string>> selectedURLs(bool excludeFolders) = 0;
    // The URL of the card under the point (window coordinates), or none.
    virtual std::optional<std::string> cardURLAt(platform::Point point, bool precise,
                                                 bool excludeFolders) = 0;
};

class ContextMenu : public platform::Menu {
  public:
    ContextMenu(PictureControllerInterfacePtr controller, std::optional<UserInfo> userInfo);

    const PictureControllerInterfacePtr& picController() const { return _picController; }
    const std::optional<UserInfo>& userInfo() const { return _userInfo; }

    // Shows a filled menu at a location (its view's coordinates, or the screen's without one)
    // and returns when it closed; tests put one that only records the menu in its place.
    using Presenter = std::function<void(ContextMenu& menu, platform::Point location,
                                         const platform::View* view)>;
    static void setPresenter(Presenter presenter);

    // Fills the menu, clears its key equivalents and shows it centred on the location (the
    // pointer when none is given). Gives the menu after it closed.
    static std::shared_ptr<ContextMenu> popUp(
        const PictureControllerInterfacePtr& controller, std::optional<UserInfo> userInfo,
        const std::vector<MenuItemPtr>& items,
        std::optional<platform::Point> location = std::nullopt, double minimumWidth = 200,
        const platform::View* view = nullptr);

    // Null when no menu opened.
    static std::shared_ptr<ContextMenu> popUpForNavigation(
        const PictureControllerInterfacePtr& controller, const std::optional<UserInfo>& userInfo);
    static std::shared_ptr<ContextMenu> popUpForSolo(
        const PictureControllerInterfacePtr& controller, const std::optional<std::string>& picture);
    static std::shared_ptr<ContextMenu> popUpForThumbnails(
        const PictureControllerInterfacePtr& controller, ThumbnailGrid& grid,
        const platform::Event& event);
    static std::shared_ptr<ContextMenu> popUpForEmpty(
        const PictureControllerInterfacePtr& controller);

    static void clearKeyEquivalents(const std::vector<MenuItemPtr>& items);

  private:
    PictureControllerInterfacePtr _picController;
    std::optional<UserInfo> _userInfo;
};

}  // namespace gm::commands
