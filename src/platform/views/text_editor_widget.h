// SPDX-License-Identifier: MIT
#pragma once

// Platform-internal: the QPlainTextEdit inside a TextEditorView, which turns Qt's key, focus,
// wheel and paste handling into the view's client hooks. Only code under src/platform includes
// it. Main thread only.

#include <QPlainTextEdit>

#include "platform/views/text_editor_view.h"

namespace gm::platform {

struct TextEditorView::Editor : public QPlainTextEdit {
    Editor(TextEditorView& owner, QWidget* parent);

    TextEditorView& view;
    bool settingText = false;  // a change made by setString, which the client does not hear of
    void setMargins(const QMargins& margins) { setViewportMargins(margins); }
    QMargins margins() const { return viewportMargins(); }

  protected:
    bool event(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

  private:
    void textEdited();
    // Acts on a key press that the client let through.
    void act(QKeyEvent* event);
    bool isNewline(const QKeyEvent& event) const;
};

// The text a one-line editor takes from a paste: line breaks of every kind become spaces, and
// the text is cut to `limit` UTF-16 units without splitting a character.
QString oneLinePaste(QString text, int limit);

// A key press made from an event that a client handed back in place of the original.
QKeyEvent keyEventToQt(const Event& event);

}  // namespace gm::platform
