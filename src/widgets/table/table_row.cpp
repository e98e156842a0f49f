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

TableRow::~TableRow() {
    releaseCells();
}

void TableRow::showCells() {
    for (const auto& cell : _cells) {
        cell->_row = this;
        if (cell->_view) addSubview(cell->_view);
    }
}

void TableRow::releaseCells() {
    for (const auto& cell : _cells) {
        if (cell->_row == this) cell->_row = nullptr;
    }
}

void TableRow::setCells(std::vector<std::shared_ptr<TableCell>> cells) {
    for (auto& subview : std::vector(subviews())) subview->removeFromSuperview();
    releaseCells();
    _cells = std::move(cells);
    showCells();
}

void TableRow::showTextCells() {
    // From the last cell back, so that each label goes below the next cell's view.
    const platform::View* above = nullptr;
    bool made = false;
    for (auto it = _cells.rbegin(); it != _cells.rend(); ++it) {
        TableCell& cell = **it;
        if (cell._text) {
            cell.makeLabel();
            addSubviewBelow(cell._view, above);
            made = true;
        }
        if (cell._view && cell._view->superview().get() == this) above = cell._view.get();
    }
    if (!made) return;
    auto table = std::dynamic_pointer_cast<TableView>(superview());
    if (!table) return;
    if (const auto at = index()) table->layoutRowCells(*this, *at);
}

void TableRow::setBackgroundColor(std::optional<Color> color) {
    // The table colours every row on every layout: the same colour again changes nothing.
    if (color == _backgroundColor && layer()->backgroundColor() == color) return;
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
