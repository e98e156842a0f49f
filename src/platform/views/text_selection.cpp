// SPDX-License-Identifier: MIT
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLine>
#include <algorithm>

#include "platform/graphics/font_qt.h"
#include "platform/layers/text_layout_qt.h"
#include "platform/views/text_selection_qt.h"

namespace gm::platform {
namespace {

// The highlight lies over the text, which stays readable through it.
constexpr double kHighlightAlpha = 0.35;

// Decides how far a double click reaches; the underscore counts, so foo_bar is one word.
bool inWord(QChar c) {
    return c.isLetterOrNumber() || c == QChar('_');
}

}  // namespace

TextField::Label::Label(QWidget* parent) : QWidget(parent) {
    setObjectName("textSelection");
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    // Copy and select-all keys arrive only with the focus, which a click gives.
    setFocusPolicy(Qt::ClickFocus);
    setCursor(Qt::IBeamCursor);
}

void TextField::Label::refresh(Shown shown) {
    _shown = std::move(shown);
    _laidOut = false;
    // Offsets into the old text mean nothing in the new one, and a drag under way ends here too.
    _anchor = _cursor = 0;
    _dragging = false;
    // When not selectable, the mouse events go to the widget beneath as if this one were not
    // there.
    setAttribute(Qt::WA_TransparentForMouseEvents, !_shown.selectable);
    update();
}

// Lays the lines out on first use after a refresh, so a label that is refreshed often but never
// pressed costs no text shaping.
const QTextLayout& TextField::Label::laidOut() {
    if (_laidOut) return _layout;
    const QFont& font = FontAccess::toQFont(_shown.font);
    const TextPlan plan = textPlan(_shown.text, font, _shown.area, _shown.wraps,
                                   TextTruncation::none, _shown.alignment);
    layOutPlan(_layout, plan, font, _shown.area.width);
    _laidOut = true;
    return _layout;
}

int TextField::Label::positionAt(QPointF point) {
    const QTextLayout& layout = laidOut();
    // Empty layouts have no line to ask for a position.
    if (layout.lineCount() == 0) return 0;
    // The line under the point; above the first or below the last, that line.
    int index = 0;
    while (index + 1 < layout.lineCount() && point.y() >= layout.lineAt(index + 1).y()) ++index;
    // Gives the gap between characters nearest to x, as an offset into the whole text, not into
    // the line.
    return layout.lineAt(index).xToCursor(point.x());
}

// Can read the layout without laying it out: a selection that isn't empty was set through
// laidOut(), and refresh empties it.
QString TextField::Label::selectedText() const {
    const int from = std::min(_anchor, _cursor);
    const int to = std::max(_anchor, _cursor);
    QString text = _layout.text().mid(from, to - from);
    text.replace(QChar::LineSeparator, QChar('\n'));
    return text;
}

void TextField::Label::selectAll() {
    _anchor = 0;
    _cursor = static_cast<int>(laidOut().text().size());
    update();
}

// Widens both ways from the position: in "foo bar", 5 gives 4 to 7, and 3, just after the word,
// gives 0 to 3. At the end of a text that closes with a sign, nothing is selected.
void TextField::Label::selectWordAt(int position) {
    const QString& text = laidOut().text();
    int from = std::clamp(position, 0, static_cast<int>(text.size()));
    int to = from;
    while (from > 0 && inWord(text[from - 1])) --from;
    while (to < text.size() && inWord(text[to])) ++to;
    if (from == to && to < text.size()) ++to;  // a blank or a sign by itself
    _anchor = from;
    _cursor = to;
    update();
}

void TextField::Label::copyTo(int mode) const {
    // An empty selection leaves the clipboard's content as it was.
    if (!hasSelectedText()) return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    const auto where = static_cast<QClipboard::Mode>(mode);
    // Not every platform has the separate mouse-selection clipboard.
    if (where == QClipboard::Selection && !clipboard->supportsSelection()) return;
    clipboard->setText(selectedText(), where);
}

void TextField::Label::paintEvent(QPaintEvent*) {
    if (!hasSelectedText()) return;
    const QTextLayout& layout = laidOut();
    const int from = std::min(_anchor, _cursor);
    const int to = std::max(_anchor, _cursor);
    QColor colour = palette().color(QPalette::Highlight);
    colour.setAlphaF(static_cast<float>(kHighlightAlpha));
    QPainter painter(this);
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        // The part of the selection on this line: for 5 to 14 and a line holding 10 to 20, that is
        // 10 to 14.
        const int start = std::max(from, line.textStart());
        const int end = std::min(to, line.textStart() + line.textLength());
        if (start >= end) continue;
        const double x1 = line.cursorToX(start);
        const double x2 = line.cursorToX(end);
        // In right-to-left text the end lies left of the start, hence the min and abs.
        painter.fillRect(QRectF(std::min(x1, x2), line.y(), std::abs(x2 - x1), line.height()),
                         colour);
    }
}

void TextField::Label::mousePressEvent(QMouseEvent* event) {
    // An ignored event goes on to the parent widget.
    if (event->button() != Qt::LeftButton) return event->ignore();
    _anchor = _cursor = positionAt(event->position());
    _dragging = true;
    update();
}

void TextField::Label::mouseMoveEvent(QMouseEvent* event) {
    if (!_dragging) return event->ignore();
    _cursor = positionAt(event->position());
    update();
}

void TextField::Label::mouseReleaseEvent(QMouseEvent* event) {
    if (!_dragging) return event->ignore();
    _dragging = false;
    _cursor = positionAt(event->position());
    update();
    // After a plain click anchor and cursor are equal, so this copies nothing.
    copyTo(QClipboard::Selection);
}

void TextField::Label::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return event->ignore();
    // Qt sends this in place of the second press, so no drag starts and the release that follows
    // leaves the word selected.
    selectWordAt(positionAt(event->position()));
    copyTo(QClipboard::Selection);
}

void TextField::Label::keyPressEvent(QKeyEvent* event) {
    // With nothing selected, the copy key falls through to the window.
    if (event->matches(QKeySequence::Copy) && hasSelectedText()) {
        copyTo(QClipboard::Clipboard);
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    // Every other key is the window's.
    event->ignore();
}

void TextField::Label::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    // Only the selection goes; the laid-out lines stay valid for the next press.
    _anchor = _cursor = 0;
    update();
}

}  // namespace gm::platform
