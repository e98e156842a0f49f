// SPDX-License-Identifier: MIT
#include "platform/views/editor_input.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>

#include "platform/views/text_editor_widget.h"

namespace gm::platform {

// Builds key events and feeds them, or text by way of the clipboard, to the editor widget inside a
// view, whose own handlers do the editing.
Event keyDownEvent(int keyCode, std::string characters, ModifierFlags modifiers) {
    Event event;
    event.type = EventType::keyDown;
    event.keyCode = keyCode;
    event.characters = characters;
    event.charactersIgnoringModifiers = std::move(characters);
    event.modifierFlags = modifiers;
    return event;
}

void typeKey(TextEditorView& view, const Event& keyDown) {
    QKeyEvent event = keyEventToQt(keyDown);
    // sendEvent delivers before it returns, so the event can live on the stack.
    QCoreApplication::sendEvent(view.editor(), &event);
}

void pasteText(TextEditorView& view, const std::string& text) {
    // Replaces what the clipboard held, since paste() takes its text from there.
    QApplication::clipboard()->setText(QString::fromStdString(text));
    view.editor()->paste();
}

}  // namespace gm::platform
