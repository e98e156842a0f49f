// SPDX-License-Identifier: MIT
#include "platform/views/scroller_look.h"

#include <QScrollBar>

namespace gm::platform {

void applyScrollerLook(QScrollBar& bar) {
    bar.setStyleSheet(QStringLiteral(
        "QScrollBar { background: transparent; border: none; margin: 0; }"
        "QScrollBar::handle { background: rgba(0, 0, 0, 0.4); border-radius: 3px; margin: 2px; }"
        "QScrollBar::handle:vertical { min-height: 24px; }"
        "QScrollBar::handle:horizontal { min-width: 24px; }"
        "QScrollBar::handle:hover, QScrollBar::handle:pressed {"
        " background: rgba(0, 0, 0, 0.55); }"
        "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; }"
        "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }"));
}

}  // namespace gm::platform
