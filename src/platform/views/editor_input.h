// SPDX-License-Identifier: MIT
#pragma once

// Key presses and pastes delivered to a text editor view as if the user made them, through the
// same path as real input (the client's key filter, the paste rules). For tests and scripted
// input. Main thread only.

#include <string>

#include "platform/views/event.h"
#include "platform/views/text_editor_view.h"

namespace gm::platform {

// A key-down event for a key code and the text it types.
Event keyDownEvent(int keyCode, std::string characters,
                   ModifierFlags modifiers = ModifierFlags::none);
void typeKey(TextEditorView& view, const Event& keyDown);
// Puts `text` on the clipboard and pastes it at the caret.
void pasteText(TextEditorView& view, const std::string& text);

}  // namespace gm::platform
