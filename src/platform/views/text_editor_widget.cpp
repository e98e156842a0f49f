// SPDX-License-Identifier: MIT
#include "platform/views/text_editor_widget.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QWheelEvent>

#include "platform/views/key_codes.h"
#include "platform/views/view_host.h"

namespace gm::platform {
namespace {

// Qt also moves the focus when a window is activated or a menu opens; the editor's own focus
// did not change then, so the client is not told.
bool isOwnFocusChange(const QFocusEvent& event) {
    return event.reason() != Qt::ActiveWindowFocusReason && event.reason() != Qt::PopupFocusReason;
}

// A modifier pressed on its own. X11 sends it as a key press, where other desktops only report
// the modifiers changed; no editor client takes it as a key of its own (a key field would
// otherwise record Ctrl alone as an empty shortcut).
bool isLoneModifier(int key) {
    switch (key) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Meta:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R:
        case Qt::Key_Hyper_L:
        case Qt::Key_Hyper_R:
        case Qt::Key_Mode_switch:
            return true;
        default:
            return false;
    }
}

bool sameKey(const Event& a, const Event& b) {
    return a.type == b.type && a.keyCode == b.keyCode && a.characters == b.characters &&
           a.modifierFlags == b.modifierFlags;
}

}  // namespace

QString oneLinePaste(QString text, int limit) {
    // Cut first, so that a paste of megabytes costs no more than one of the limit.
    const int cut = std::max(0, limit);
    if (text.size() > cut) {
        text.truncate(cut > 0 && text.at(cut - 1).isHighSurrogate() ? cut - 1 : cut);
    }
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (const char16_t breaker : {u'\n', u'\r', u'\v', u'\f', u'\u0085', u'\u2028', u'\u2029'}) {
        text.replace(QChar(breaker), QChar(u' '));
    }
    return text;
}

QKeyEvent keyEventToQt(const Event& event) {
    const QString text = QString::fromStdString(event.characters);
    int key = qtKeyForKeyCode(event.keyCode);
    if (key == 0 && !text.isEmpty()) key = text.at(0).toUpper().unicode();
    const auto type = event.type == EventType::keyUp ? QEvent::KeyRelease : QEvent::KeyPress;
    return QKeyEvent(type, key, qtModifiersFromFlags(event.modifierFlags), text, event.isARepeat);
}

TextEditorView::Editor::Editor(TextEditorView& owner, QWidget* parent)
    : QPlainTextEdit(parent), view(owner) {
    setFrameShape(QFrame::NoFrame);
    setBackgroundVisible(false);
    viewport()->setAutoFillBackground(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    document()->setDocumentMargin(0);
    connect(this, &QPlainTextEdit::textChanged, this, [this] { textEdited(); });
}

void TextEditorView::Editor::textEdited() {
    if (!settingText && view._client) view._client->editorTextDidChange();
}

bool TextEditorView::Editor::isNewline(const QKeyEvent& event) const {
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

bool TextEditorView::Editor::event(QEvent* event) {
    // Accepting the override keeps a window shortcut from taking the key: it comes here as a
    // plain key press instead.
    if (event->type() == QEvent::ShortcutOverride && view._takesEveryKey) {
        event->accept();
        return true;
    }
    return QPlainTextEdit::event(event);
}

bool TextEditorView::Editor::focusNextPrevChild(bool next) {
    // False sends Tab and Backtab on to keyPressEvent.
    if (view._takesEveryKey) return false;
    return QPlainTextEdit::focusNextPrevChild(next);
}

void TextEditorView::Editor::keyPressEvent(QKeyEvent* event) {
    event->accept();
    if (isLoneModifier(event->key())) return;
    auto* client = view._client;
    const Event original = keyEventFromQt(*event, *view.host(), EventType::keyDown);
    const std::optional<Event> answer = client ? client->editorKeyDown(original) : original;
    if (!answer) return;
    if (sameKey(*answer, original)) return act(event);
    QKeyEvent replaced = keyEventToQt(*answer);
    act(&replaced);
}

void TextEditorView::Editor::act(QKeyEvent* event) {
    if (isNewline(*event)) {
        if (view._client && view._client->editorInsertNewline()) return;
        // A one-line editor never takes a line break, whoever asks.
        if (view._singleLine) return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TextEditorView::Editor::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    if (isOwnFocusChange(*event) && view._client) view._client->editorDidFocus();
}

void TextEditorView::Editor::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    if (isOwnFocusChange(*event) && view._client) view._client->editorDidBlur();
}

void TextEditorView::Editor::wheelEvent(QWheelEvent* event) {
    if (!view.contentFits()) return QPlainTextEdit::wheelEvent(event);
    // Nothing to scroll here: the views around the editor get the wheel.
    event->accept();
    deliverToView(view, scrollEventFromQt(*event, *view.host()));
}

bool TextEditorView::Editor::canInsertFromMimeData(const QMimeData* source) const {
    return view._acceptsUserText && QPlainTextEdit::canInsertFromMimeData(source);
}

void TextEditorView::Editor::insertFromMimeData(const QMimeData* source) {
    if (!view._acceptsUserText) return;
    if (!view._singleLine || !source->hasText()) return QPlainTextEdit::insertFromMimeData(source);
    const QTextCursor cursor = textCursor();
    const int kept =
        document()->characterCount() - 1 - (cursor.selectionEnd() - cursor.selectionStart());
    insertPlainText(oneLinePaste(source->text(), kSingleLinePasteLimit - kept));
}

// The text menu offers editing (Paste, Delete, Undo) that would show text nobody set. The menu
// is taken here, not passed to the views around the editor.
void TextEditorView::Editor::contextMenuEvent(QContextMenuEvent* event) {
    if (view._acceptsUserText) return QPlainTextEdit::contextMenuEvent(event);
    event->accept();
}

void TextEditorView::Editor::inputMethodEvent(QInputMethodEvent* event) {
    if (view._acceptsUserText) return QPlainTextEdit::inputMethodEvent(event);
    event->ignore();
}

// Without an input method, every key (a dead key among them) comes as a plain key press rather
// than as text composed from several.
QVariant TextEditorView::Editor::inputMethodQuery(Qt::InputMethodQuery query) const {
    if (query == Qt::ImEnabled && !view._acceptsUserText) return false;
    return QPlainTextEdit::inputMethodQuery(query);
}

}  // namespace gm::platform
