// SPDX-License-Identifier: MIT
#pragma once

// A view that edits plain text with the desktop's own text editor (input methods, selection,
// undo and the clipboard come with it), on one line or on many. It draws no background of its
// own, so whatever is below it shows through. Main thread only. Make it with std::make_shared.

#include <optional>
#include <string>
#include <string_view>

#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/views/view.h"

class QPlainTextEdit;

namespace gm::platform {

// Told what the user does in a text editor view; every hook has a default that lets the editor
// act as it would alone. Main thread only.
class TextEditorClient {
  public:
    virtual ~TextEditorClient() = default;
    // A key press before the editor acts on it: the event to act on (the same or another), or
    // none to swallow the key.
    virtual std::optional<Event> editorKeyDown(const Event& event) { return event; }
    // Return or Enter: true when the client dealt with it and no line break goes in.
    virtual bool editorInsertNewline() { return false; }
    // After each edit by the user (typing, pasting, cutting, undoing), never after setString.
    virtual void editorTextDidChange() {}
    virtual void editorDidFocus() {}
    virtual void editorDidBlur() {}
};

class TextEditorView : public View {
  public:
    // Longest text, in UTF-16 units, that a paste puts into a one-line editor: a line far
    // longer than anyone reads in a field takes the editor seconds to lay out per keystroke.
    static constexpr int kSingleLinePasteLimit = 16384;

    explicit TextEditorView(const Rect& frame = {});
    ~TextEditorView() override;

    // The client is not owned; the owner clears it before it goes.
    void setClient(TextEditorClient* client) { _client = client; }
    TextEditorClient* client() const { return _client; }

    std::string string() const;
    bool isEmpty() const;
    // Replaces the text; the client hears nothing of it.
    void setString(std::string_view text);
    Font font() const { return _font; }
    void setFont(const Font& font);
    std::optional<Color> textColor() const { return _textColor; }
    void setTextColor(std::optional<Color> color);
    // Whether the editor takes the keyboard and its keys; an editor that takes no user text
    // stays editable in this sense.
    bool isEditable() const { return _editable; }
    void setEditable(bool editable);
    bool isSelectable() const { return _selectable; }
    void setSelectable(bool selectable);
    // Every key goes to the client, Tab and Backtab included, and shortcuts of the window do
    // not take keys away while the editor has the focus: for inputs that record key presses.
    bool takesEveryKey() const { return _takesEveryKey; }
    void setTakesEveryKey(bool takes) { _takesEveryKey = takes; }
    // Whether the user may put text in: off, the text changes only by setString (a client
    // turns key presses into it), so the editor shows only what its owner set. No text menu
    // opens, nothing comes from a paste, a drop, a middle click or an input method, and a
    // selection dragged out is copied, never moved. For inputs that record key presses.
    bool acceptsUserText() const { return _acceptsUserText; }
    void setAcceptsUserText(bool accepts);
    // No caret is drawn.
    void setCaretHidden(bool hidden);

    // One line: no wrapping, no vertical scrolling, pastes joined into one line (line breaks
    // become spaces) and cut at kSingleLinePasteLimit. Many lines: wrapped at the width, with a
    // vertical scroller shown while the text is taller than the view.
    bool isSingleLine() const { return _singleLine; }
    void setSingleLine(bool singleLine);
    // The height of every line, with the font's line box in the middle of it; none keeps the
    // font's own line height.
    std::optional<double> lineHeight() const { return _lineHeight; }
    void setLineHeight(std::optional<double> height);
    // Where the first line's baseline sits, in points below the view's top edge.
    double firstBaselineOffset() const;

    // Keyboard focus: the editor takes it unless it is not editable; both answer false when
    // the view is in no window.
    bool hasFocus() const;
    bool focus();
    bool blur();
    // Whether the whole text is visible without scrolling.
    bool contentFits() const;

    // Platform-internal: the hosted editor.
    QPlainTextEdit* editor() const;

    struct Editor;

  protected:
    void layout() override;

  private:
    void applyMargins();
    void applyTextColor();

    Editor* _editor;  // owned by the host widget
    TextEditorClient* _client = nullptr;
    Font _font;
    std::optional<Color> _textColor;
    bool _singleLine = false;
    bool _editable = true;
    bool _selectable = true;
    bool _takesEveryKey = false;
    bool _acceptsUserText = true;
    std::optional<double> _lineHeight;
};

}  // namespace gm::platform
