// SPDX-License-Identifier: MIT
// The input's construction, its properties, focus and the editor's hooks.

#include "widgets/input/input_view.h"

#include "foundation/colors.h"
#include "platform/graphics/system_colors.h"
#include "platform/windows/window.h"

namespace gm::widgets {

using platform::Event;

// Only stores the background colour; the layer receives it in layout(), which make runs once the
// text area has been added as a subview.
InputView::InputView(const Rect& frame)
    : View(frame),
      _scrollView(std::make_shared<platform::TextEditorView>()),
      _backgroundColor(platform::textBackgroundColor()) {
    _scrollView->setClient(this);
    layer()->setCornerRadius(6);
    layer()->setBorderColor(foundation::borderColor());
    layer()->setBorderWidth(1);
}

InputView::~InputView() {
    // The editor is shared through scrollView() and may outlive the input, so its pointer back to
    // this object has to be withdrawn here.
    _scrollView->setClient(nullptr);
}

void InputView::setInputDelegate(std::weak_ptr<InputDelegate> delegate) {
    _inputDelegate = std::move(delegate);
}

// The platform would lay the input out before it is next drawn; it is laid out at once here.
void InputView::setSingleLine(bool singleLine) {
    _singleLine = singleLine;
    setNeedsLayout();
}

void InputView::setString(const std::string& text) {
    _scrollView->setString(text);
    // Runs before the layout pass, so the delegate is told while the placeholder layer still
    // reflects the previous text; updatePlaceholder then creates or drops it.
    stringDidSet();
    setNeedsLayout();
}

void InputView::setFont(const Font& font) {
    _scrollView->setFont(font);
    // updatePlaceholder sets the font only on a layer it creates, so an existing one is updated
    // here; the layout below then measures and places it again.
    if (_placeholderLayer) _placeholderLayer->setFont(font);
    setNeedsLayout();
}

void InputView::setPadding(const Style::Edge& padding) {
    _padding = padding;
    setNeedsLayout();
}

void InputView::setPlaceholder(std::optional<std::string> placeholder) {
    _placeholder = std::move(placeholder);
    // An existing layer would keep its old string, because updatePlaceholder writes the string
    // only when it makes a new layer.
    dropPlaceholder();
    updatePlaceholder();
}

void InputView::setShowCancelButton(bool show) {
    _showCancelButton = show;
    updateCancelButton();
}

void InputView::setWhenEmptyHiddenCancelButton(bool hidden) {
    _whenEmptyHiddenCancelButton = hidden;
    updateCancelButton();
}

void InputView::setBackgroundColor(const Color& color) {
    // Kept beside the layer's own colour because each layout() writes this field to the layer; a
    // colour set on the layer alone would be lost at the next pass.
    _backgroundColor = color;
    layer()->setBackgroundColor(color);
}

// --- focus ---

bool InputView::focus() {
    return _scrollView->focus();
}

bool InputView::blur() {
    return _scrollView->blur();
}

void InputView::onFocus() {
    if (_placeholderLayer) _placeholderLayer->setHidden(true);
    layer()->setBorderColor(platform::controlAccentColor());
    // The locked pointer keeps the delegate alive until its call returns.
    if (auto delegate = inputDelegate()) delegate->inputViewOnFocus(*this);
}

void InputView::onBlur() {
    // Typing runs no layout, so the placeholder layer can still exist, hidden, beside entered
    // text; it may reappear only if the editor is empty.
    if (_placeholderLayer && _scrollView->isEmpty()) _placeholderLayer->setHidden(false);
    layer()->setBorderColor(foundation::borderColor());
    if (auto delegate = inputDelegate()) delegate->inputViewOnBlur(*this);
}

// --- text changes ---

void InputView::stringDidSet() {
    applyCancelButtonHidden();
    // onFocus hid the placeholder, so clearing the text in code or by the cancel button has to
    // show it again while the caret stays in the input.
    if (_placeholderLayer && _scrollView->isEmpty() && isFocused()) {
        _placeholderLayer->setHidden(false);
    }
    if (auto delegate = inputDelegate()) delegate->inputViewStringChanged(*this);
}

// Unlike stringDidSet, this leaves the placeholder alone: deleting the last character by typing
// keeps it hidden until onBlur.
void InputView::textDidChange() {
    applyCancelButtonHidden();
    if (auto delegate = inputDelegate()) delegate->inputViewStringChanged(*this);
}

std::optional<Event> InputView::onPress(const Event& event) {
    if (auto delegate = inputDelegate()) return delegate->inputViewOnPress(*this, event);
    return event;
}

// --- the editor's hooks ---

std::optional<Event> InputView::editorKeyDown(const Event& event) {
    // Goes through the virtual onPress, so a subclass that overrides it sees the key before the
    // delegate does.
    return onPress(event);
}

// Return in a one-line input ends editing instead of breaking the line.
bool InputView::editorInsertNewline() {
    if (!_singleLine) return false;
    if (auto owner = window()) owner->makeFirstResponder(nullptr);
    return true;
}

void InputView::editorTextDidChange() {
    textDidChange();
}

void InputView::editorDidFocus() {
    onFocus();
}

void InputView::editorDidBlur() {
    onBlur();
}

}  // namespace gm::widgets
