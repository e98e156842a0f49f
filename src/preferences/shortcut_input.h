// SPDX-License-Identifier: MIT
#pragma once

// A one-line input that records a key combination instead of text: each key press, Tab, Esc
// and Return included, replaces the shortcut text (the signs that key bindings are stored
// under) and shows it in the desktop's form ("Ctrl+Shift+A"), in the warning colour with a
// beep when another command has that key already. A key that names nothing (a modifier, a
// volume key or the Menu key alone) leaves the text as it was. It never inserts what is typed,
// pasted or dropped, opens no text menu, and never decides whether a clash is allowed. Main thread
// only; make it with InputView::make<ShortcutInput>.

#include <optional>
#include <string>

#include "commands/command.h"
#include "widgets/input/input_view.h"

namespace gm::preferences {

class ShortcutInput : public widgets::InputView {
  public:
    explicit ShortcutInput(const platform::Rect& frame = {});

    // The command whose own key does not count as a clash; none counts every bound key.
    commands::CommandPtr targetCommand;

    // The captured shortcut text. Text set with setString counts as a shortcut text as it is.
    const std::string& shortcutText() const { return _shortcutText; }
    // Shows the text in the desktop's form; the delegate hears of it.
    void setShortcutText(const std::string& text);

    std::optional<platform::Event> onPress(const platform::Event& event) override;
    void stringDidSet() override;

  private:
    std::string _shortcutText;
    bool _settingShortcut = false;
};

}  // namespace gm::preferences
