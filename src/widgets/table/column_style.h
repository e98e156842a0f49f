// SPDX-License-Identifier: MIT
#pragma once

// How a table's rows and columns look. A row style gives rows a fixed or minimum height, a
// background and a border; a column style gives a column a fixed width (or none: the table
// measures it) and the style its cells inherit. Plain values: any thread; colours and fonts
// are shared by copies.

#include <limits>
#include <optional>

#include "widgets/style.h"

namespace gm::widgets {

struct TableRowStyle {
    std::optional<double> height;     // fixed height, points
    std::optional<double> minHeight;  // lower bound of a measured height
    std::optional<Color> background;
    std::optional<Style::Border> border;
};

class TableColumnStyle {
  public:
    // The construction arguments, in their order; designated initialisers name them.
    struct Init {
        std::optional<double> width{};
        double minWidth = 0;
        double maxWidth = std::numeric_limits<double>::infinity();
        std::optional<Font> font{};
        TextAlignment alignment = TextAlignment::left;
        std::optional<Color> color{};  // absent: the label colour
        std::optional<Color> background{};
        bool selectable = true;
        Style::Edge edge = Style::Edge::zero();
    };

    TableColumnStyle() : TableColumnStyle(Init{}) {}
    explicit TableColumnStyle(Init init);

    // A fixed width; absent: the table measures the column's cells.
    std::optional<double> width;
    // The resolved width: `width` (0 without one) until the table resolves the columns.
    double _width = 0;
    // What the column's cells inherit. Its minimum and maximum width, alignment, edge and
    // colour are always present, so a column always sets them in a cascade.
    Style style;
};

}  // namespace gm::widgets
