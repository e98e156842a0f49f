// SPDX-License-Identifier: MIT
// How a text layer lays its text out, shared by the layer that draws it and by the selection of
// a text field over it, so that both see the same lines; main thread.
#pragma once

#include <QString>
#include <QTextLayout>
#include <optional>

#include "platform/geometry/geometry.h"
#include "platform/layers/text_layer.h"

class QFont;

namespace gm::platform {

// The text as it is drawn inside `bounds` (truncated where it must be) and the drawing flags.
struct TextPlan {
    QString text;
    int flags = 0;
};
TextPlan textPlan(const QString& text, const QFont& font, Size bounds, bool wrapped,
                  TextTruncation truncation, TextAlignment alignment);

// A line without the blanks at its end, which a line laid out by Qt never draws.
QString withoutTrailingBlanks(const QString& line);

// The text on one line, cut in its middle to fit `width` points, as a one-line layer that
// truncates in the middle draws it; a text that fits is returned as it is.
QString middleTruncated(const QString& text, const QFont& font, double width);

// The lines of a plan laid out as QPainter::drawText lays them out in a rect `width` wide
// (positions from the rect's top left), for finding characters and selections in them. The
// layout keeps the plan's text with its line breaks made line separators.
void layOutPlan(QTextLayout& layout, const TextPlan& plan, const QFont& font, double width);

}  // namespace gm::platform
