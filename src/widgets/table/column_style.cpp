// SPDX-License-Identifier: MIT
#include "widgets/table/column_style.h"

namespace gm::widgets {

// Keeps the width apart from the look: once as given, once as a number that is 0 when absent. The
// remaining settings form a style without height limits, radius or opacity.
TableColumnStyle::TableColumnStyle(Init init)
    : width(init.width),
      _width(init.width.value_or(0)),
      style(Style::Init{.minWidth = init.minWidth,
                        .maxWidth = init.maxWidth,
                        .color = init.color,
                        .font = init.font,
                        .alignment = init.alignment,
                        .edge = init.edge,
                        .background = init.background,
                        .selectable = init.selectable}) {}

}  // namespace gm::widgets
