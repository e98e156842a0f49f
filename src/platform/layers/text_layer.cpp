// SPDX-License-Identifier: MIT
#include "platform/layers/text_layer.h"

#include "platform/graphics/drawing_context_qt.h"
#include "platform/graphics/font_qt.h"
#include "platform/layers/layer_painter.h"
#include "platform/layers/text_layout_qt.h"

namespace gm::platform {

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

Size TextLayer::unwrappedSize() const {
    if (_string.empty()) return {};
    QStringList lines = QString::fromStdString(_string).split(QChar('\n'));
    for (QString& line : lines) line = withoutTrailingBlanks(line);
    const std::string shown = lines.join(QChar('\n')).toStdString();
    // One line is measured by its advance; more by the box that holds them.
    return lines.size() == 1 ? _font.measure(shown) : _font.measure(shown, 1e9);
}

void TextLayer::paintOwnContent(PaintContext& context) const {
    const Rect b = presentation().bounds;
    if (_string.empty() || b.isEmpty()) return;
    const QFont& font = FontAccess::toQFont(_font);
    const TextPlan plan =
        textPlan(QString::fromStdString(_string), font, b.size, _wrapped, _truncation, _alignment);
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
    p.drawText(QRectF(b.x(), 0, b.width(), b.height()), plan.flags, plan.text);
    p.restore();
}

}  // namespace gm::platform
