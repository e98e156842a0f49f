// SPDX-License-Identifier: MIT
#include "widgets/table/table_row.h"

#include "widgets/table/table_view.h"

namespace gm::widgets {

std::shared_ptr<TableRow> TableRow::make(std::vector<std::shared_ptr<TableCell>> cells) {
    auto row = std::make_shared<TableRow>(std::move(cells));
    row->showCells();
    return row;
}

// A row needs a widget only for a cell that has one: the table draws the others.
TableRow::TableRow(std::vector<std::shared_ptr<TableCell>> cells)
    : View(Rect{}, platform::Hosting::onDemand), _cells(std::move(cells)) {}

void TableRow::showCells() {
    for (const auto& cell : _cells) {
        if (cell->view) addSubview(cell->view);
    }
}

void TableRow::setCells(std::vector<std::shared_ptr<TableCell>> cells) {
    for (auto& subview : std::vector(subviews())) subview->removeFromSuperview();
    _cells = std::move(cells);
    showCells();
}

void TableRow::setBackgroundColor(std::optional<Color> color) {
    _backgroundColor = color;
    // The layer fills the whole row each time it is painted: what a fill of every rect the
    // row is asked to redraw comes to.
    layer()->setBackgroundColor(color);
}

void TableRow::setBorder(std::optional<Style::Border> border) {
    if (border == _border) return;
    _border = border;
    layer()->setBorderWidth(border ? border->width : 0);
    layer()->setBorderColor(border ? std::optional<Color>(border->color) : std::nullopt);
}

std::optional<int> TableRow::index() const {
    auto table = std::dynamic_pointer_cast<TableView>(superview());
    if (!table) return std::nullopt;
    const auto rows = table->rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].get() == this) return static_cast<int>(i);
    }
    return std::nullopt;
}

}  // namespace gm::widgets
