// SPDX-License-Identifier: MIT
#include "app/menu_keys.h"

#include "app/app_delegate.h"
#include "app/app_services.h"
#include "platform/views/event_monitor.h"

namespace gm::app {
namespace {

using platform::ModifierFlags;

enum class MenuAction { close, quit, open, preferences };

struct MenuKey {
    int keyCode;  // the platform's key code
    MenuAction action;
};

constexpr MenuKey kMenuKeys[] = {
    {0x0D, MenuAction::close},        // W
    {0x0C, MenuAction::quit},         // Q
    {0x1F, MenuAction::open},         // O
    {0x2B, MenuAction::preferences},  // ,
};

void perform(AppDelegate& delegate, MenuAction action) {
    switch (action) {
        case MenuAction::close:
            if (auto window = platform::Window::keyWindow()) window->performClose();
            break;
        case MenuAction::quit:
            if (AppServices::current().quit) AppServices::current().quit();
            break;
        case MenuAction::open:
            delegate.openAction();
            break;
        case MenuAction::preferences:
            delegate.showPreferences(0);
            break;
    }
}

// Ctrl alone (Shift, Alt and Super make other shortcuts).
bool isMenuChord(const platform::Event& event) {
    const auto held = event.modifierFlags & (ModifierFlags::command | ModifierFlags::shift |
                                             ModifierFlags::option | ModifierFlags::control);
    return held == ModifierFlags::command;
}

}  // namespace

void installMenuKeys(AppDelegate& delegate) {
    static platform::MonitorId monitor = 0;
    if (monitor != 0) return;
    AppDelegate* target = &delegate;
    monitor = platform::EventMonitors::addLocal(
        platform::maskOf(platform::EventType::keyDown),
        [target](const platform::Event& event) -> std::optional<platform::Event> {
            if (!isMenuChord(event) || AppDelegate::appShared() != target) return event;
            for (const MenuKey& key : kMenuKeys) {
                if (key.keyCode != event.keyCode) continue;
                perform(*target, key.action);
                return std::nullopt;
            }
            return event;
        });
}

}  // namespace gm::app
