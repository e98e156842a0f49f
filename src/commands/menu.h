// SPDX-License-Identifier: MIT
#pragma once

// Builders of menu items: a generic item, the command item that performs its command when
// chosen, and the "Display Mode", "Adjust Window", "Open in App", "Customize" and "Sort"
// submenus. Also the shared click handlers and the application-menu delegate that hides the
// "ShortcutKeys" item while that menu is open. Main thread only.

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commands/app_info.h"
#include "commands/command.h"
#include "commands/menu_click_handler.h"
#include "platform/menus/menu.h"

namespace gm::commands {

using MenuItemPtr = std::shared_ptr<platform::MenuItem>;

// What a command item carries: its command, and its own controller and extras when it has them.
struct CommandItemInfo {
    CommandPtr command;
    PictureControllerInterfacePtr controller;
    std::optional<UserInfo> userInfo;
};

// What an "Open in App" entry carries.
struct OpenInAppInfo {
    AppInfo app;
    std::optional<std::vector<std::string>> urls;
};

class Menu {
  public:
    // Menu icons are drawn at this size, in points.
    static constexpr double kIconSize = 14;

    static MenuItemPtr item(const std::string& title, const platform::Image& image,
                            std::any representedObject = {}, bool state = false,
                            const MenuClickHandler* target = nullptr,
                            const std::optional<std::string>& key = std::nullopt,
                            const std::optional<std::vector<MenuItemPtr>>& items = std::nullopt);
    static MenuItemPtr item(const std::string& title, std::optional<IconId> icon,
                            std::any representedObject = {}, bool state = false,
                            const MenuClickHandler* target = nullptr,
                            const std::optional<std::string>& key = std::nullopt,
                            const std::optional<std::vector<MenuItemPtr>>& items = std::nullopt);

    static MenuItemPtr commandItem(
        const PictureControllerInterfacePtr& controller, const CommandPtr& command,
        const std::optional<std::string>& title = std::nullopt,
        const std::optional<platform::Image>& image = std::nullopt,
        std::optional<UserInfo> userInfo = std::nullopt, bool state = false,
        const std::optional<std::string>& key = std::nullopt,
        const std::optional<std::vector<MenuItemPtr>>& items = std::nullopt);
    // A command item made from the command alone, as the context menus make them.
    static MenuItemPtr commandItem(const CommandPtr& command, bool state = false);

    static MenuItemPtr displayModeItem(PictureControllerInterface& controller);
    static MenuItemPtr adjustWindowItem();
    static MenuItemPtr openInAppItem(const std::optional<std::vector<std::string>>& urls);
    static MenuItemPtr customizeItem();                          // null without user commands
    static MenuItemPtr sortItem(
        PictureControllerInterface& controller);  // null without a shown scanner

    static const MenuClickHandler& commandClickHandler();
    static const MenuClickHandler& openInAppClickHandler();
    // The item titled "ShortcutKeys", added to the application menu when there is one.
    static const MenuItemPtr& shortcutKeysItem();

    // Hides the "ShortcutKeys" item while the menu it watches is open; passes the calls on.
    class MenuDelegate {
      public:
        std::weak_ptr<MenuDelegate> nextDelegate;
        virtual ~MenuDelegate() = default;
        virtual void menuWillOpen(platform::Menu& menu);
        virtual void menuDidClose(platform::Menu& menu);
        static const std::shared_ptr<MenuDelegate>& shared();
        // Makes this delegate the menu's, keeping the one it had as `nextDelegate`.
        void install(platform::Menu& menu);
    };

    // The menu at the top of the item's chain of supermenus.
    static platform::Menu* rootMenu(const platform::MenuItem& item);
};

}  // namespace gm::commands
