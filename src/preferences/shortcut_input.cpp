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
}

std::optional<platform::Event> ShortcutInput::onPress(const platform::Event& event) {
    const std::string text = commands::Shortcuts(event).text();
    const commands::CommandPtr bound = commands::Shortcuts::commandForKey(text);
    const bool clash =
        bound && !(targetCommand && commands::Command::equals(*bound, *targetCommand));
    if (clash) {
        setTextColor(foundation::warningColor());
        platform::beep();
    } else {
        setTextColor(platform::labelColor());
    }
    setString(text);
    return std::nullopt;
}

}  // namespace gm::preferences
