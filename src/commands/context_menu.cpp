// SPDX-License-Identifier: MIT
#include "commands/context_menu.h"

namespace gm::commands {
namespace {

// Fills a context menu and hands it to a replaceable function that shows it. All pop-ups share the
// one function kept here, and setPresenter() swaps it for every later one.
ContextMenu::Presenter& presenter() {
    static ContextMenu::Presenter shown = [](ContextMenu& menu, platform::Point location,
                                             const platform::View* view) {
        // The qualified name is needed: ContextMenu's own static popUp hides the base class's.
        menu.platform::Menu::popUp(location, view);
    };
    return shown;
}

}  // namespace

ContextMenu::ContextMenu(PictureControllerInterfacePtr controller, std::optional<UserInfo> userInfo)
    : platform::Menu("Context Menu"),
      _picController(std::move(controller)),
      _userInfo(std::move(userInfo)) {}

void ContextMenu::setPresenter(Presenter shown) {
    presenter() = std::move(shown);
}

// Goes down through the submenus too. Items are used unchecked, so the list must hold no nulls.
void ContextMenu::clearKeyEquivalents(const std::vector<MenuItemPtr>& items) {
    for (const auto& item : items) {
        item->setKeyEquivalent({}, platform::ModifierFlags::none, {});
        if (item->submenu()) clearKeyEquivalents(item->submenu()->items());
    }
}

std::shared_ptr<ContextMenu> ContextMenu::popUp(const PictureControllerInterfacePtr& controller,
                                                std::optional<UserInfo> userInfo,
                                                const std::vector<MenuItemPtr>& items,
                                                std::optional<platform::Point> location,
                                                double minimumWidth, const platform::View* view) {
    auto menu = std::make_shared<ContextMenu>(controller, std::move(userInfo));
    menu->setMinimumWidth(minimumWidth);
    for (const auto& item : items) {
        // Builders pass null for an entry that does not apply.
        if (item) menu->addItem(item);
    }
    clearKeyEquivalents(menu->items());
    platform::Point at = location.value_or(platform::Menu::mouseLocation());
    // Centred horizontally on the point.
    at.x -= menu->size().width / 2;
    presenter()(*menu, at, view);
    return menu;
}

}  // namespace gm::commands
