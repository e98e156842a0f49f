// SPDX-License-Identifier: MIT
#pragma once

// The text input: a rounded, bordered box holding one line of text (a field) or several (an
// area) in the desktop's own text editor, with an optional grey placeholder while it is empty,
// an optional round cancel button that clears it, and a border in the accent colour while it
// has the keyboard focus. Key presses, focus changes and text changes go to its delegate, and
// a subclass or the delegate may turn or swallow every key. Not flipped (y grows upwards).
// Main thread only; make it (or a subclass) with InputView::make.

#include <any>
#include <memory>
#include <optional>
#include <string>

#include "platform/layers/shape_layer.h"
#include "platform/layers/text_layer.h"
#include "platform/views/text_editor_view.h"
#include "platform/views/view.h"
#include "widgets/input/input_delegate.h"
#include "widgets/style.h"

namespace gm::widgets {

class InputView : public platform::View, private platform::TextEditorClient {
  public:
    // The text area joins the input here: a view becomes a superview only once it is shared.
    template <class T = InputView, class... Args>
    static std::shared_ptr<T> make(Args&&... args) {
        auto input = std::make_shared<T>(std::forward<Args>(args)...);
        input->addSubview(input->_scrollView);
        input->layout();
        return input;
    }
    explicit InputView(const Rect& frame = {});
    ~InputView() override;

    // Kept for the owner; the input never reads it.
    std::any data;

    std::shared_ptr<InputDelegate> inputDelegate() const { return _inputDelegate.lock(); }
    void setInputDelegate(std::weak_ptr<InputDelegate> delegate);
    // One line (the default) or many; each change lays the input out.
    bool singleLine() const { return _singleLine; }
    void setSingleLine(bool singleLine);
    bool isEditable() const { return _scrollView->isEditable(); }
    void setEditable(bool editable) { _scrollView->setEditable(editable); }
    bool isSelectable() const { return _scrollView->isSelectable(); }
    void setSelectable(bool selectable) { _scrollView->setSelectable(selectable); }
    // Whether the text editor has its window's keyboard focus.
    bool isFocused() const { return _scrollView->hasFocus(); }
    std::string string() const { return _scrollView->string(); }
    // Sets the text (the delegate hears of it) and lays the input out.
    void setString(const std::string& text);
    Font font() const { return _scrollView->font(); }
    void setFont(const Font& font);
    std::optional<Color> textColor() const { return _scrollView->textColor(); }
    void setTextColor(std::optional<Color> color) { _scrollView->setTextColor(color); }
    // Between the box and the text area; 6 left and right, 3 above and below unless set.
    const Style::Edge& padding() const { return _padding; }
    void setPadding(const Style::Edge& padding);
    // The text area in the input's coordinates (y-up).
    Rect textRect() const;
    const std::optional<std::string>& placeholder() const { return _placeholder; }
    void setPlaceholder(std::optional<std::string> placeholder);
    bool showCancelButton() const { return _showCancelButton; }
    void setShowCancelButton(bool show);
    bool whenEmptyHiddenCancelButton() const { return _whenEmptyHiddenCancelButton; }
    void setWhenEmptyHiddenCancelButton(bool hidden);
    double cornerRadius() const { return layer()->cornerRadius(); }
    void setCornerRadius(double radius) { layer()->setCornerRadius(radius); }
    const Color& backgroundColor() const { return _backgroundColor; }
    void setBackgroundColor(const Color& color);

    // The scroll view and text view of the text area: the desktop's text editor.
    const std::shared_ptr<platform::TextEditorView>& scrollView() const { return _scrollView; }
    const std::shared_ptr<platform::TextLayer>& placeholderLayer() const {
        return _placeholderLayer;
    }
    const std::shared_ptr<platform::ShapeLayer>& cancelButton() const { return _cancelButton; }

    // Puts the caret into the input; false without a window or when it is not editable.
    bool focus();
    // Takes the keyboard focus away from any view of the window; false without a window.
    bool blur();

    // --- steps a subclass may change ---
    virtual void stringDidSet();
    virtual void textDidChange();
    virtual void onFocus();
    virtual void onBlur();
    // The key hook: the delegate's answer, or the event unchanged; none swallows the key.
    virtual std::optional<platform::Event> onPress(const platform::Event& event);
    virtual void updateTextContainer();
    virtual void updatePlaceholder();
    virtual void updateCancelButton();

    void layout() override;
    void mouseDown(const platform::Event& event) override;

  private:
    // The editor's hooks.
    std::optional<platform::Event> editorKeyDown(const platform::Event& event) override;
    bool editorInsertNewline() override;
    void editorTextDidChange() override;
    void editorDidFocus() override;
    void editorDidBlur() override;

    void setNeedsLayout() { layout(); }
    void applyCancelButtonHidden();
    void placePlaceholder();
    void dropPlaceholder();

    std::shared_ptr<platform::TextEditorView> _scrollView;
    std::weak_ptr<InputDelegate> _inputDelegate;
    bool _singleLine = true;
    Style::Edge _padding = Style::Edge::symmetric(6, 3);
    std::optional<std::string> _placeholder;
    std::shared_ptr<platform::TextLayer> _placeholderLayer;
    std::shared_ptr<platform::ShapeLayer> _cancelButton;
    bool _showCancelButton = false;
    bool _whenEmptyHiddenCancelButton = true;
    Color _backgroundColor;
};

}  // namespace gm::widgets
