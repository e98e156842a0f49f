// SPDX-License-Identifier: MIT
#include "platform/layers/text_layer.h"

#include <QFontMetricsF>

#include "platform/graphics/drawing_context_qt.h"
#include "platform/graphics/font_qt.h"
#include "platform/layers/layer_painter.h"
#include "platform/layers/text_alignment_qt.h"

namespace gm::platform {
namespace {

std::optional<Qt::TextElideMode> elideMode(TextTruncation truncation) {
    switch (truncation) {
        case TextTruncation::start:
            return Qt::ElideLeft;
        case TextTruncation::middle:
            return Qt::ElideMiddle;
        case TextTruncation::end:
            return Qt::ElideRight;
        case TextTruncation::none:
            break;
    }
    return std::nullopt;
}

}  // namespace

// A value equal to the one shown changes nothing on screen: a table styles thousands of text
// layers with the values they have.
void TextLayer::setString(std::string text) {
    if (text == _string) return;
    _string = std::move(text);
    invalidate();
}
void TextLayer::setFont(Font font) {
    if (font == _font) return;
    _font = std::move(font);
    invalidate();
}
void TextLayer::setForegroundColor(Color color) {
    if (color == _foregroundColor) return;
    _foregroundColor = color;
    invalidate();
}
void TextLayer::setAlignmentMode(TextAlignment alignment) {
    if (alignment == _alignment) return;
    _alignment = alignment;
    invalidate();
}
void TextLayer::setWrapped(bool wrapped) {
    if (wrapped == _wrapped) return;
    _wrapped = wrapped;
    invalidate();
}
void TextLayer::setTruncationMode(TextTruncation truncation) {
    if (truncation == _truncation) return;
    _truncation = truncation;
    invalidate();
}

void TextLayer::paintOwnContent(PaintContext& context) const {
    const Rect b = presentation().bounds;
    if (_string.empty() || b.isEmpty()) return;
    const QFont& font = FontAccess::toQFont(_font);
    QString text = QString::fromStdString(_string);
    const auto elide = elideMode(_truncation);
    // Wrapped text in bounds too short for a second line is truncated like a single line.
    const QFontMetricsF metrics(font);
    const bool roomForLines = b.height() >= 2 * metrics.lineSpacing();
    // Text that does not wrap keeps its own line breaks where there is room for them, and each
    // of its lines is truncated by itself.
    const bool ownLines = !_wrapped && roomForLines && text.contains(QChar('\n'));
    const bool oneLine = !ownLines && (!_wrapped || !roomForLines);
    if (elide && oneLine) text = metrics.elidedText(text, *elide, b.width());
    if (elide && ownLines) {
        QStringList lines = text.split(QChar('\n'));
        for (QString& line : lines) line = metrics.elidedText(line, *elide, b.width());
        text = lines.join(QChar('\n'));
    }
    auto& p = context.painter;
    p.save();
    // Text is laid out y-down from the top edge of the bounds, upright on screen.
    if (context.yUp) {
        p.translate(0, b.maxY());
        p.scale(1, -1);
    } else {
        p.translate(0, b.minY());
    }
    p.setFont(font);
    p.setPen(toQColor(_foregroundColor));
    const int lineFlags = ownLines ? 0 : oneLine ? Qt::TextSingleLine : Qt::TextWordWrap;
    const int flags =
        static_cast<int>(qtHorizontalAlignment(_alignment)) | Qt::AlignTop | lineFlags;
    p.drawText(QRectF(b.x(), 0, b.width(), b.height()), flags, text);
    p.restore();
}

}  // namespace gm::platform
