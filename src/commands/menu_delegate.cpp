// SPDX-License-Identifier: MIT
// The "ShortcutKeys" item of the application menu and the delegate that hides it while that menu
// is open.

#include <mutex>

#include "commands/app_delegate_interface.h"
#include "commands/menu.h"

namespace gm::commands {
namespace {

// Stands for hooks a menu had before the delegate was installed, so that they are passed on.
class HookDelegate : public Menu::MenuDelegate {
  public:
    HookDelegate(std::function<void(platform::Menu&)> open,
                 std::function<void(platform::Menu&)> close)
        : _open(std::move(open)), _close(std::move(close)) {}
    void menuWillOpen(platform::Menu& menu) override {
        if (_open) _open(menu);
    }
    void menuDidClose(platform::Menu& menu) override {
        if (_close) _close(menu);
    }

  private:
    std::function<void(platform::Menu&)> _open;
    std::function<void(platform::Menu&)> _close;
};

// Keeps the passed-on hooks alive: the delegate refers to them weakly.
std::vector<std::shared_ptr<Menu::MenuDelegate>>& keptHooks() {
    static std::vector<std::shared_ptr<Menu::MenuDelegate>> kept;
    return kept;
}

}  // namespace

const MenuItemPtr& Menu::shortcutKeysItem() {
    static std::once_flag once;
    static MenuItemPtr shortcutKeys;
    std::call_once(once, [] {
        shortcutKeys = std::make_shared<platform::MenuItem>("ShortcutKeys");
        shortcutKeys->setSubmenu(std::make_shared<platform::Menu>("ShortcutKeys"));
        AppDelegateInterface* delegate = AppDelegateInterface::shared();
        platform::Menu* appMenu = delegate != nullptr ? delegate->applicationMenu() : nullptr;
        if (appMenu == nullptr) return;
        MenuDelegate::shared()->install(*appMenu);
        appMenu->addItem(shortcutKeys);
    });
    return shortcutKeys;
}

void Menu::MenuDelegate::menuWillOpen(platform::Menu& menu) {
    shortcutKeysItem()->setHidden(true);
    if (auto next = nextDelegate.lock()) next->menuWillOpen(menu);
}

void Menu::MenuDelegate::menuDidClose(platform::Menu& menu) {
    shortcutKeysItem()->setHidden(false);
    if (auto next = nextDelegate.lock()) next->menuDidClose(menu);
}

const std::shared_ptr<Menu::MenuDelegate>& Menu::MenuDelegate::shared() {
    static const auto delegate = std::make_shared<MenuDelegate>();
    return delegate;
}

void Menu::MenuDelegate::install(platform::Menu& menu) {
    if (menu.willOpen || menu.didClose) {
        auto previous = std::make_shared<HookDelegate>(menu.willOpen, menu.didClose);
        keptHooks().push_back(previous);
        nextDelegate = previous;
    }
    menu.willOpen = [this](platform::Menu& opened) { menuWillOpen(opened); };
    menu.didClose = [this](platform::Menu& closed) { menuDidClose(closed); };
}

}  // namespace gm::commands
