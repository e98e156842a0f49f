// SPDX-License-Identifier: MIT
#pragma once

// A menu entry showing a row of icon buttons, each performing a command: with the context
// menu's controller and extras inside a context menu, else with the key picture window's
// controller. Choosing a button closes the whole menu first. Main thread only.

#include <map>
#include <memory>
#include <vector>

#include "commands/command.h"
#include "platform/menus/menu_item.h"
#include "platform/views/view.h"

namespace gm::commands {

class MenuItemsBar : public platform::MenuItem {
  public:
    static constexpr double kHeight = 30;
    static constexpr double kIconSize = 16;

    // An absent command makes no button but still counts in the spacing.
    MenuItemsBar(const std::vector<CommandPtr>& commands, double width);

    // For every button, by the button's identity, its command.
    const std::map<const platform::View*, CommandPtr>& commandMap() const { return _commandMap; }
    // The action of every button.
    void buttonClick(const platform::View& button);
    // The buttons in row order.
    std::vector<std::shared_ptr<platform::View>> buttons() const;

  private:
    std::map<const platform::View*, CommandPtr> _commandMap;
};

}  // namespace gm::commands
