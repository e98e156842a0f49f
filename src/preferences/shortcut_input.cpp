// SPDX-License-Identifier: MIT
#include "preferences/shortcut_input.h"

#include "commands/shortcuts.h"
#include "foundation/colors.h"
#include "platform/application/beep.h"
#include "platform/graphics/appearance.h"

namespace gm::preferences {

ShortcutInput::ShortcutInput(const platform::Rect& frame) : InputView(frame) {
    setShowCancelButton(true);
    setPlaceholder("Press");
    scrollView()->setCaretHidden(true);
    scrollView()->setTakesEveryKey(true);
    // Only a recorded key is ever shown.
    scrollView()->setAcceptsUserText(false);
}

std::optional<platform::Event> ShortcutInput::onPress(const platform::Event& event) {
    const commands::Shortcuts shortcut(event);
    // A key with neither a sign nor characters (a volume key) names no shortcut: like a
    // modifier pressed alone, it records nothing.
    if (shortcut.key().empty()) return std::nullopt;
    const std::string text = shortcut.text();
    const commands::CommandPtr bound = commands::Shortcuts::commandForKey(text);
    const bool clash =
        bound && !(targetCommand && commands::Command::equals(*bound, *targetCommand));
    if (clash) {
        setTextColor(foundation::warningColor());
        platform::beep();
    } else {
        setTextColor(platform::labelColor());
    }
    setShortcutText(text);
    return std::nullopt;
}

void ShortcutInput::setShortcutText(const std::string& text) {
    _shortcutText = text;
    _settingShortcut = true;
    setString(commands::Shortcuts::displayText(text));
    _settingShortcut = false;
}

void ShortcutInput::stringDidSet() {
    if (!_settingShortcut) _shortcutText = string();
    InputView::stringDidSet();
}

}  // namespace gm::preferences
