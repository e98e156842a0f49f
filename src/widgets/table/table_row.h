// SPDX-License-Identifier: MIT
#pragma once

// The view of one table row: it shows the views of its cells as subviews (the table places
// them; the labels of text cells join when the row is first drawn or a label is asked for),
// fills itself with its background colour and shows its border. Flipped: y grows
// downwards from its top edge. Main thread only; make it with TableRow::make.

#include <memory>
#include <optional>
#include <vector>

#include "platform/views/view.h"
#include "widgets/style.h"
#include "widgets/table/table_cell.h"

namespace gm::widgets {

class TableRow : public platform::View {
  public:
    // The row with the views of its cells as subviews (a view becomes a superview only once it
    // is shared, so they join here, not in the constructor).
    static std::shared_ptr<TableRow> make(std::vector<std::shared_ptr<TableCell>> cells);
    explicit TableRow(std::vector<std::shared_ptr<TableCell>> cells);
    ~TableRow() override;

    bool isFlipped() const override { return true; }

    const std::vector<std::shared_ptr<TableCell>>& cells() const { return _cells; }
    // Takes every subview away, also those that other code added, and shows the new cells.
    void setCells(std::vector<std::shared_ptr<TableCell>> cells);
    const std::optional<Color>& backgroundColor() const { return _backgroundColor; }
    void setBackgroundColor(std::optional<Color> color);
    const std::optional<Style::Border>& border() const { return _border; }
    // The layer's own border, on all four sides inside the bounds; a border equal to the
    // current one changes nothing.
    void setBorder(std::optional<Style::Border> border);

    // The row's position among its table's rows; absent outside a table.
    std::optional<int> index() const;

    // Makes the labels of the text cells that have none yet, in cell order among the
    // subviews, and has the table place them as it placed the row.
    void showTextCells();

  protected:
    // A row shows its texts once it is drawn.
    void viewWillDraw() override { showTextCells(); }

  private:
    void showCells();
    void releaseCells();

    std::vector<std::shared_ptr<TableCell>> _cells;
    std::optional<Color> _backgroundColor;
    std::optional<Style::Border> _border;
};

}  // namespace gm::widgets
