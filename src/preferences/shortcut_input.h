// SPDX-License-Identifier: MIT
#pragma once

// A one-line input that records a key combination instead of text: each key press, Tab, Esc
// and Return included, replaces the text with the press's shortcut text, shown in the warning
// colour with a beep when another command has that key already. It never inserts what is
// typed and never decides whether a clash is allowed. Main thread only; make it with
// InputView::make<ShortcutInput>.

#include <optional>

#include "commands/command.h"
#include "widgets/input/input_view.h"

namespace gm::preferences {

class ShortcutInput : public widgets::InputView {
  public:
    explicit ShortcutInput(const platform::Rect& frame = {});

    // The command whose own key does not count as a clash; none counts every bound key.
    commands::CommandPtr targetCommand;

    std::optional<platform::Event> onPress(const platform::Event& event) override;
};

}  // namespace gm::preferences
