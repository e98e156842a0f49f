// SPDX-License-Identifier: MIT
// The four context menus: a side-bar item, the solo display, the thumbnail grid and a window
// that shows nothing.

#include "commands/context_menu.h"
#include "commands/menu_items_bar.h"
#include "sources/favorite_data.h"

namespace gm::commands {
namespace {

using B = Builtin;

// Wraps the shared command object in a menu item; the files it acts on come from the menu's
// extras, not from the item.
MenuItemPtr entry(Builtin id) {
    return commands::Menu::commandItem(Command::builtin(id));
}

MenuItemPtr separator() {
    return platform::MenuItem::separator();
}

// "Cancel Favorite" when every file is a favourite already, else "Favorite".
Builtin favoriteCommandFor(const std::vector<std::string>& files) {
    return sources::FavoriteData::contains(files, 0) ? B::cancelFavorite : B::favorite;
}

// An absent id gives a null command, so a row built from it holds null at that position instead of
// getting shorter.
CommandPtr commandOf(std::optional<Builtin> id) {
    return id ? Command::builtin(*id) : nullptr;
}

}  // namespace

std::shared_ptr<ContextMenu> ContextMenu::popUpForNavigation(
    const PictureControllerInterfacePtr& controller, const std::optional<UserInfo>& userInfo) {
    // Without extras, or with extras that hold no file list, there is nothing to act on and no
    // menu opens.
    const auto* files = userInfo ? extraFiles(&*userInfo) : nullptr;
    if (files == nullptr) return nullptr;
    // The favourite entry is chosen now, from the state of the files at the click.
    return popUp(controller, userInfo,
                 {entry(favoriteCommandFor(*files)), separator(), entry(B::delete_)});
}

std::shared_ptr<ContextMenu> ContextMenu::popUpForSolo(
    const PictureControllerInterfacePtr& controller, const std::optional<std::string>& picture) {
    std::optional<UserInfo> userInfo;
    // Without a picture the extras stay absent, and the entries' commands run with no file list.
    if (picture) userInfo = filesInfo({*picture});
    const std::vector<CommandPtr> row = {commandOf(B::previousPicture), commandOf(B::nextPicture),
                                         commandOf(B::zoomIn),          commandOf(B::zoomOut),
                                         commandOf(B::favorite),        commandOf(B::copyPicture),
                                         commandOf(B::inspector),       commandOf(B::navigation)};
    // The controller is dereferenced for the display mode entry, so it must not be null. Without a
    // picture the "open in app" entry is null, which popUp() skips.
    const std::vector<MenuItemPtr> items = {
        std::make_shared<MenuItemsBar>(row, 260),
        separator(),
        entry(B::openPicture),
        entry(B::previousDirectory),
        entry(B::nextDirectory),
        separator(),
        entry(B::rotate90),
        entry(B::fitForScreen),
        commands::Menu::displayModeItem(*controller),
        commands::Menu::adjustWindowItem(),
        separator(),
        entry(B::openInFinder),
        picture ? commands::Menu::openInAppItem(std::vector<std::string>{*picture}) : nullptr,
        commands::Menu::customizeItem(),
        entry(B::delete_),
        entry(B::close),
    };
    // The same 260 is given to the bar above and to the menu as its minimum width. No location is
    // passed, so the menu opens at the pointer.
    return popUp(controller, std::move(userInfo), items, std::nullopt, 260);
}

std::shared_ptr<ContextMenu> ContextMenu::popUpForThumbnails(
    const PictureControllerInterfacePtr& controller, ThumbnailGrid& grid,
    const platform::Event& event) {
    UserInfo userInfo;
    // A selection comes first: a right click on an unselected card still acts on the selected
    // ones. Only when nothing is selected does the card under the pointer count. Folders are
    // included in both cases.
    std::optional<std::vector<std::string>> files = grid.selectedURLs(false);
    if (!files) {
        if (auto card = grid.cardURLAt(event.locationInWindow, false, false)) files = {{*card}};
    }
    // Stays absent when there are no files, which puts a null command in the row below.
    std::optional<Builtin> favorite;
    if (files) {
        // The same list feeds the extras and the choice of the favourite command, so the entry
        // offered fits the files it will be run on.
        userInfo = filesInfo(*files);
        favorite = favoriteCommandFor(*files);
    }
    const std::vector<CommandPtr> row = {commandOf(B::upperDirectory), commandOf(B::zoomIn),
                                         commandOf(B::zoomOut),        commandOf(favorite),
                                         commandOf(B::copyPicture),    commandOf(B::inspector),
                                         commandOf(B::navigation)};
    // With neither a selection nor a card under the pointer, three entries become null and popUp()
    // leaves them out: the file manager, "open in app" and "Delete". The rest do not depend on
    // files.
    const std::vector<MenuItemPtr> items = {
        std::make_shared<MenuItemsBar>(row, 230),
        separator(),
        entry(B::openPicture),
        commands::Menu::sortItem(*controller),
        separator(),
        entry(B::fitForScreen),
        commands::Menu::displayModeItem(*controller),
        commands::Menu::adjustWindowItem(),
        separator(),
        files ? entry(B::openInFinder) : nullptr,
        files ? commands::Menu::openInAppItem(files) : nullptr,
        commands::Menu::customizeItem(),
        files ? entry(B::delete_) : nullptr,
        entry(B::close),
    };
    // Extras are passed even when there are no files: an empty UserInfo, where the solo menu would
    // pass none.
    return popUp(controller, std::move(userInfo), items, std::nullopt, 230);
}

std::shared_ptr<ContextMenu> ContextMenu::popUpForEmpty(
    const PictureControllerInterfacePtr& controller) {
    // Nothing is shown, so no extras are given, and the width stays at the default minimum of 200.
    // The controller must not be null here either.
    return popUp(controller, std::nullopt,
                 {entry(B::openPicture), separator(), commands::Menu::displayModeItem(*controller),
                  separator(), commands::Menu::adjustWindowItem(), entry(B::close)});
}

}  // namespace gm::commands
