// SPDX-License-Identifier: MIT
#include "platform/views/scroller_look.h"

#include <QScrollBar>

#include "platform/graphics/appearance.h"
#include "platform/views/scroll_metrics.h"

namespace gm::platform {
namespace {

// Builds a Qt style sheet from the scroller's measures and the current label colour, and sets it
// on a scroll bar. The colours go into the sheet as plain numbers, so a bar keeps them until
// applyScrollerLook runs on it again.
constexpr int kKnobMargin = 2;    // pixels of clear track around the knob
constexpr int kKnobMinimum = 24;  // pixels: the shortest a knob gets
constexpr double kKnobAlpha = 0.35;
constexpr double kKnobHoverAlpha = 0.55;

QString textColour(double alpha) {
    const Color text = labelColor();
    return QString("rgba(%1, %2, %3, %4)")
        .arg(int(text.red * 255 + 0.5))
        .arg(int(text.green * 255 + 0.5))
        .arg(int(text.blue * 255 + 0.5))
        .arg(int(alpha * 255));
}

QString lookSheet() {
    // Half of what the margins leave of the thickness, for half-circle ends: a thickness of 12
    // would give 4.
    const int radius = (kScrollerThickness - 2 * kKnobMargin) / 2;
    // Each arg() fills the lowest marker left, wherever it occurs, so the calls must follow the
    // markers' order.
    return QString(
               "QScrollBar { background: transparent; border: none; margin: 0; }"
               "QScrollBar:vertical { width: %1px; }"
               "QScrollBar:horizontal { height: %1px; }"
               "QScrollBar::handle { background: %2; border-radius: %3px; margin: %4px; }"
               "QScrollBar::handle:hover, QScrollBar::handle:pressed { background: %5; }"
               "QScrollBar::handle:vertical { min-height: %6px; }"
               "QScrollBar::handle:horizontal { min-width: %6px; }"
               "QScrollBar::add-line, QScrollBar::sub-line"
               " { width: 0; height: 0; border: none; background: none; }"
               "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
        .arg(kScrollerThickness)
        .arg(textColour(kKnobAlpha))
        .arg(radius)
        .arg(kKnobMargin)
        .arg(textColour(kKnobHoverAlpha))
        .arg(kKnobMinimum);
}

}  // namespace

void applyScrollerLook(QScrollBar* bar) {
    bar->setStyleSheet(lookSheet());
}

}  // namespace gm::platform
