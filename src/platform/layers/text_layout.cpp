// SPDX-License-Identifier: MIT
#include <QFontMetricsF>
#include <QTextLine>
#include <QTextOption>
#include <cmath>

#include "platform/layers/text_alignment_qt.h"
#include "platform/layers/text_layout_qt.h"

namespace gm::platform {
namespace {

std::optional<Qt::TextElideMode> elideModeOf(TextTruncation truncation) {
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

// Trailing blanks are never drawn, so they do not count: a line fits when its text before them
// does, and a line that does not is cut without them.
QString elidedLine(const QFontMetricsF& metrics, const QString& line, Qt::TextElideMode mode,
                   double width) {
    const QString shown = withoutTrailingBlanks(line);
    if (metrics.horizontalAdvance(shown) <= width) return line;
    return metrics.elidedText(shown, mode, width);
}

}  // namespace

QString withoutTrailingBlanks(const QString& line) {
    // The blanks that Qt's line layout hangs past a line's end: every space but the no-break
    // ones, which join their neighbours and are laid out as letters.
    auto hangs = [](QChar c) {
        return c.isSpace() && c != QChar(0x00A0) && c != QChar(0x2007) && c != QChar(0x202F);
    };
    qsizetype end = line.size();
    while (end > 0 && hangs(line[end - 1])) --end;
    return line.left(end);
}

TextPlan textPlan(const QString& source, const QFont& font, Size bounds, bool wrapped,
                  TextTruncation truncation, TextAlignment alignment) {
    TextPlan plan{source, 0};
    const auto elide = elideModeOf(truncation);
    // Wrapped text in bounds too short for a second line is truncated like a single line.
    const QFontMetricsF metrics(font);
    const bool roomForLines = bounds.height >= 2 * metrics.lineSpacing();
    // Text that does not wrap keeps its own line breaks where there is room for them, and each
    // of its lines is truncated by itself.
    const bool ownLines = !wrapped && roomForLines && plan.text.contains(QChar('\n'));
    const bool oneLine = !ownLines && (!wrapped || !roomForLines);
    if (elide && oneLine) plan.text = elidedLine(metrics, plan.text, *elide, bounds.width);
    if (elide && ownLines) {
        QStringList lines = plan.text.split(QChar('\n'));
        for (QString& line : lines) line = elidedLine(metrics, line, *elide, bounds.width);
        plan.text = lines.join(QChar('\n'));
    }
    const int lineFlags = ownLines ? 0 : oneLine ? Qt::TextSingleLine : Qt::TextWordWrap;
    plan.flags = static_cast<int>(qtHorizontalAlignment(alignment)) | Qt::AlignTop | lineFlags;
    return plan;
}

QString middleTruncated(const QString& text, const QFont& font, double width) {
    const Size oneLine{width, QFontMetricsF(font).lineSpacing()};
    return textPlan(text, font, oneLine, false, TextTruncation::middle, TextAlignment::left).text;
}

// As QPainter::drawText does it: carriage returns (and line breaks on a single line) read as
// blanks, other line breaks end lines, each line on a whole pixel below the previous one with
// the font's leading between them, and aligned by its own advance.
void layOutPlan(QTextLayout& layout, const TextPlan& plan, const QFont& font, double width) {
    const bool singleLine = plan.flags & Qt::TextSingleLine;
    const bool wordWrap = plan.flags & Qt::TextWordWrap;
    QString text = plan.text;
    for (QChar& c : text) {
        if (c == QChar('\r') || (singleLine && c == QChar('\n'))) {
            c = QChar(' ');
        } else if (c == QChar('\n')) {
            c = QChar::LineSeparator;
        } else if (c == QChar('\t')) {
            c = QChar(' ');
        }
    }
    layout.setText(text);
    layout.setFont(font);
    QTextOption option;
    option.setWrapMode(wordWrap ? QTextOption::WordWrap : QTextOption::ManualWrap);
    if (!wordWrap) option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    const double lineWidth = wordWrap ? std::max(0.0, width) : 0x01000000;
    const double leading = QFontMetricsF(font).leading();
    double height = -leading;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(lineWidth);
        height = std::ceil(height + leading);
        line.setPosition(QPointF(0, height));
        height += line.ascent() + line.descent();
    }
    layout.endLayout();
    const Qt::Alignment align = Qt::Alignment(plan.flags) & Qt::AlignHorizontal_Mask;
    for (int i = 0; i < layout.lineCount(); ++i) {
        QTextLine line = layout.lineAt(i);
        const double advance = line.horizontalAdvance();
        double x = 0;
        if (align & Qt::AlignRight) x = width - advance;
        if (align & Qt::AlignHCenter) x = (width - advance) / 2;
        line.setPosition(QPointF(x, line.y()));
    }
}

}  // namespace gm::platform
