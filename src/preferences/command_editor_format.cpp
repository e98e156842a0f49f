// SPDX-License-Identifier: MIT
// The command editor's layout and its colouring timer.
#include "foundation/geometry_helpers.h"
#include "preferences/command_editor_view.h"
#include "preferences/syntax_lighter.h"

namespace gm::preferences {
namespace {

using foundation::Insets;
using platform::Size;

// Pins an element by its insets from the bounds' edges (y-up), with the given size.
platform::Rect pinned(const Insets& insets, Size size, Size bounds) {
    return foundation::positionRect(insets, size, bounds, false);
}

}  // namespace

void CommandEditorView::layout() {
    const Size b = bounds().size;
    _cmdLabel->setFrame(pinned({.left = 10, .top = 20}, {80, 22}, b));
    _keyLabel->setFrame(pinned({.left = 10, .top = 60}, {80, 22}, b));
    // The labels were fitted to their text: their text goes flush right only once they lay
    // out inside the wider boxes.
    _cmdLabel->layoutSublayers();
    _keyLabel->layoutSublayers();
    _cancelBtn->setFrame(pinned({.left = 15, .bottom = 15}, _cancelBtn->frame().size, b));
    _okBtn->setFrame(pinned({.right = 15, .bottom = 15}, _okBtn->frame().size, b));
    _keyInput->setFrame(pinned({.left = 97, .top = 60}, {156, 24}, b));
    if (_cmdSelector) _cmdSelector->setFrame(pinned({.left = 95, .top = 22}, {160, 22}, b));
    _customizeBtn->setFrame(pinned({.left = 260, .top = 20}, _customizeBtn->frame().size, b));
    if (_nameInput) _nameInput->setFrame(pinned({.left = 97, .top = 19}, {156, 24}, b));
    if (_codeInput) _codeInput->setFrame(pinned({.left = 20, .top = 115}, {310, 185}, b));
}

void CommandEditorView::inputViewStringChanged(widgets::InputView&) {
    _formatTimerBeat = true;
    if (_formatTimer) return;
    std::weak_ptr<View> weak = weak_from_this();
    _formatTimer = platform::TimerService::current().schedule(kTimerInterval, true, [weak] {
        if (auto self = std::static_pointer_cast<CommandEditorView>(weak.lock())) {
            self->formatCommandText();
        }
    });
}

void CommandEditorView::formatCommandText() {
    if (!_formatTimerBeat) return stopTimer();
    _formatTimerBeat = false;
    if (_codeInput) SyntaxLighter::highlight(*_codeInput->scrollView());
}

void CommandEditorView::stopTimer() {
    if (_formatTimer) platform::TimerService::current().cancel(*_formatTimer);
    _formatTimer.reset();
}

}  // namespace gm::preferences
