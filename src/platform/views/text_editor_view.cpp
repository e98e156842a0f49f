// SPDX-License-Identifier: MIT
#include "platform/views/text_editor_view.h"

#include <QFontMetricsF>
#include <QScrollBar>
#include <QTextBlock>
#include <cmath>

#include "platform/geometry/pixels.h"
#include "platform/graphics/appearance.h"
#include "platform/graphics/drawing_context_qt.h"
#include "platform/graphics/font_qt.h"
#include "platform/views/text_editor_widget.h"
#include "platform/views/view_host.h"
#include "platform/windows/window.h"

namespace gm::platform {
namespace {

// Space between the view's side edges and the text, in points.
constexpr int kSideInset = 2;

}  // namespace

TextEditorView::TextEditorView(const Rect& frame) : View(frame) {
    _editor = new Editor(*this, host());
    // A click puts the keyboard here; showing the window does not.
    _editor->setFocusPolicy(Qt::ClickFocus);
    host()->setFocusProxy(_editor);
    _editor->setFont(FontAccess::toQFont(_font));
    setSingleLine(false);
    layout();
}

TextEditorView::~TextEditorView() {
    // The editor reports its last focus change while the host deletes it; nobody hears it.
    _client = nullptr;
}

QPlainTextEdit* TextEditorView::editor() const {
    return _editor;
}

std::string TextEditorView::string() const {
    return _editor->toPlainText().toStdString();
}

bool TextEditorView::isEmpty() const {
    return _editor->document()->isEmpty();
}

void TextEditorView::setString(std::string_view text) {
    _editor->settingText = true;
    _editor->setPlainText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    _editor->settingText = false;
}

void TextEditorView::setFont(const Font& font) {
    _font = font;
    _editor->setFont(FontAccess::toQFont(font));
    applyMargins();
}

void TextEditorView::setTextColor(std::optional<Color> color) {
    _textColor = color;
    applyTextColor();
}

void TextEditorView::applyTextColor() {
    QPalette palette = _editor->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, toQColor(_textColor.value_or(labelColor())));
    _editor->setPalette(palette);
}

void TextEditorView::setEditable(bool editable) {
    // Kept apart from Qt's read-only state, which an editor that takes no user text reports too.
    _editable = editable;
    _editor->setReadOnly(!editable);
    // A text that cannot be edited never takes the keyboard focus.
    _editor->setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
    setSelectable(_selectable);
}

void TextEditorView::setCaretHidden(bool hidden) {
    _editor->setCursorWidth(hidden ? 0 : 1);
}

void TextEditorView::setAcceptsUserText(bool accepts) {
    _acceptsUserText = accepts;
    setSelectable(_selectable);
}

void TextEditorView::setSelectable(bool selectable) {
    _selectable = selectable;
    Qt::TextInteractionFlags flags = Qt::NoTextInteraction;
    if (isEditable() && _acceptsUserText) {
        flags = Qt::TextEditorInteraction;
    } else if (isEditable() || selectable) {
        flags = Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard;
    }
    _editor->setTextInteractionFlags(flags);
}

void TextEditorView::setSingleLine(bool singleLine) {
    _singleLine = singleLine;
    _editor->setLineWrapMode(singleLine ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    _editor->setVerticalScrollBarPolicy(singleLine ? Qt::ScrollBarAlwaysOff
                                                   : Qt::ScrollBarAsNeeded);
    // A line of text holds no tab: Tab moves on to the next control, as in the desktop's fields.
    _editor->setTabChangesFocus(singleLine);
    applyTextColor();
    applyMargins();
}

void TextEditorView::setLineHeight(std::optional<double> height) {
    _lineHeight = height;
    applyMargins();
}

// With a fixed line height the font's line box sits in the middle of it: the editor lays its
// lines out at the font's own height, so the difference is given as a top margin.
void TextEditorView::applyMargins() {
    const QFontMetricsF metrics(FontAccess::toQFont(_font));
    const double extra = _lineHeight ? std::max(0.0, *_lineHeight - metrics.height()) : 0;
    const int top = toPixel(extra / 2);
    _editor->setMargins(QMargins(kSideInset, top, kSideInset, 0));
}

double TextEditorView::firstBaselineOffset() const {
    const QFontMetricsF metrics(FontAccess::toQFont(_font));
    return _editor->margins().top() + metrics.ascent();
}

bool TextEditorView::hasFocus() const {
    const QWidget* top = _editor->window();
    return window() != nullptr && top->focusWidget() == _editor;
}

bool TextEditorView::focus() {
    auto owner = window();
    if (!owner || !isEditable()) return false;
    owner->makeFirstResponder(shared_from_this());
    return hasFocus();
}

bool TextEditorView::blur() {
    auto owner = window();
    if (!owner) return false;
    if (hasFocus()) owner->makeFirstResponder(nullptr);
    return true;
}

bool TextEditorView::contentFits() const {
    return _editor->verticalScrollBar()->maximum() <= 0 &&
           _editor->horizontalScrollBar()->maximum() <= 0;
}

void TextEditorView::layout() {
    _editor->setGeometry(host()->rect());
    applyMargins();
}

}  // namespace gm::platform
