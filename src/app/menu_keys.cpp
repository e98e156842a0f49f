// SPDX-License-Identifier: MIT
#include "app/menu_keys.h"

#include "app/app_delegate.h"
#include "app/app_services.h"
#include "commands/shortcuts.h"
#include "platform/views/event_monitor.h"
#include "platform/views/text_editor_view.h"

namespace gm::app {
namespace {

using platform::ModifierFlags;

enum class MenuAction { close, quit, open, preferences, help };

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
        case MenuAction::help:
            delegate.showHelp();
            break;
    }
}

ModifierFlags chordsHeld(const platform::Event& event) {
    return event.modifierFlags & (ModifierFlags::command | ModifierFlags::shift |
                                  ModifierFlags::option | ModifierFlags::control);
}

// Ctrl alone (Shift, Alt and Super make other shortcuts).
bool isMenuChord(const platform::Event& event) {
    return chordsHeld(event) == ModifierFlags::command;
}

std::optional<platform::Event> menuChord(AppDelegate& delegate, const platform::Event& event) {
    if (!isMenuChord(event)) return event;
    for (const MenuKey& key : kMenuKeys) {
        if (key.keyCode != event.keyCode) continue;
        perform(delegate, key.action);
        return std::nullopt;
    }
    return event;
}

constexpr int kF1KeyCode = 0x7A;

// Whether a key field of the key window is recording keys: it takes every key.
bool keyFieldRecording() {
    const auto window = platform::Window::keyWindow();
    const auto editor = std::dynamic_pointer_cast<platform::TextEditorView>(
        window ? window->firstResponder() : nullptr);
    return editor && editor->takesEveryKey();
}

// F1 alone is the help key, unless the user bound it to a command (which takes it over, as a
// command bound to Esc or Return takes those keys) or a key field is recording it.
bool isHelpKey(const platform::Event& event) {
    return event.keyCode == kF1KeyCode && chordsHeld(event) == ModifierFlags::none &&
           !commands::Shortcuts::commandForEvent(event) && !keyFieldRecording();
}

// A held key opens one page. The window system repeats a held key as a release and a press at
// one moment, which Qt does not always mark as a repeat (not when the main thread was busy
// starting the browser as they came): a press at the moment of the last release is one too.
std::optional<platform::Event> helpKey(AppDelegate& delegate, const platform::Event& event) {
    static double lastRelease = -1;
    if (event.keyCode != kF1KeyCode) return event;
    if (event.type == platform::EventType::keyUp) {
        lastRelease = event.timestamp;
        return event;
    }
    if (!isHelpKey(event)) return event;
    if (!event.isARepeat && event.timestamp != lastRelease) perform(delegate, MenuAction::help);
    return std::nullopt;
}

}  // namespace

void installMenuKeys(AppDelegate& delegate) {
    static platform::MonitorId monitor = 0;
    if (monitor != 0) return;
    AppDelegate* target = &delegate;
    monitor = platform::EventMonitors::addLocal(
        platform::maskOf(platform::EventType::keyDown) |
            platform::maskOf(platform::EventType::keyUp),
        [target](const platform::Event& event) -> std::optional<platform::Event> {
            if (AppDelegate::appShared() != target) return event;
            const auto unanswered = helpKey(*target, event);
            if (!unanswered || event.type != platform::EventType::keyDown) return unanswered;
            return menuChord(*target, event);
        });
}

}  // namespace gm::app
