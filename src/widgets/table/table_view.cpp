// SPDX-License-Identifier: MIT
// The table's styles, its content, and its refresh scheduling.

#include "widgets/table/table_view.h"

#include <algorithm>

#include "foundation/delayer.h"

namespace gm::widgets {

using foundation::Delayer;

TableView::TableView(const Rect& frame) : View(frame) {
    // The table places every row itself on each size change; asking each row to follow the
    // table as it grows by one row would make building a table quadratic.
    setAutoresizesSubviews(false);
}

TableView::~TableView() {
    cancelClickTimer();
}

std::shared_ptr<TableView> TableView::self() {
    return std::static_pointer_cast<TableView>(shared_from_this());
}

// --- styles ---

void TableView::setTableDelegate(std::weak_ptr<TableViewDelegate> delegate) {
    _tableDelegate = std::move(delegate);
}

void TableView::setStyle(std::optional<Style> style) {
    _style = std::move(style);
    forgetMeasures();
    setNeedsRefresh();
}

void TableView::setColumnsStyle(std::vector<ColumnStyle> columns) {
    _columnsStyle = std::move(columns);
    forgetMeasures();
    fillColumns();
    setNeedsRefresh();
}

void TableView::setRowStyle(std::optional<RowStyle> style) {
    _rowStyle = std::move(style);
    forgetMeasures();
    setNeedsRefresh();
}

void TableView::setEvenRowStyle(std::optional<RowStyle> style) {
    _evenRowStyle = std::move(style);
    forgetMeasures();
    setNeedsRefresh();
}

void TableView::setOddRowStyle(std::optional<RowStyle> style) {
    _oddRowStyle = std::move(style);
    forgetMeasures();
    setNeedsRefresh();
}

// Columns take the table's font and colour where they have none of their own.
void TableView::fillColumns() {
    if (!_style) return;
    for (auto& column : _columnsStyle) {
        if (_style->font && !column.style.font) column.style.font = _style->font;
        if (_style->color && !column.style.color) column.style.color = _style->color;
    }
}

// --- content ---

void TableView::addRow(const std::vector<TableItem>& items) {
    std::vector<std::shared_ptr<Cell>> cells;
    for (const auto& item : items) {
        if (item.cell()) cells.push_back(item.cell());
    }
    addCellRow(std::move(cells));
}

void TableView::addCellRow(std::vector<std::shared_ptr<Cell>> cells) {
    auto row = Row::make(std::move(cells));
    while (_columnsStyle.size() < row->cells().size()) {
        _columnsStyle.emplace_back();
        fillColumns();
        forgetMeasures();
    }
    addSubview(row);
    layoutLastRow();
    pruneSelection();
}

void TableView::removeAllRows() {
    removeAllSubviews();
    forgetMeasures();
    setFrameSize({frame().width(), 0});
    setSelecteds({});
}

TableView::RowList TableView::rows() const {
    RowList rows;
    rows.reserve(subviews().size());
    for (const auto& subview : subviews()) {
        auto row = std::dynamic_pointer_cast<Row>(subview);
        if (!row) return {};
        rows.push_back(std::move(row));
    }
    return rows;
}

std::shared_ptr<TableRow> TableView::rowAt(int index) const {
    const auto& views = subviews();
    if (index < 0 || index >= static_cast<int>(views.size())) return nullptr;
    const auto all = rows();
    return all.empty() ? nullptr : all[static_cast<std::size_t>(index)];
}

std::shared_ptr<TableCell> TableView::cellAt(int row, int column) const {
    const auto found = rowAt(row);
    if (!found || column < 0 || column >= static_cast<int>(found->cells().size())) return nullptr;
    return found->cells()[static_cast<std::size_t>(column)];
}

// --- refresh ---

void TableView::setNeedsRefresh() {
    Delayer::frame(self(), &TableView::refresh);
}

void TableView::refreshNow() {
    Delayer::cancelSelector(self(), &TableView::refresh);
    computeColumnWidths(contentWidth(), std::nullopt);
    layoutTable();
}

void TableView::layout() {
    // A height the table gave itself while laying out needs no second layout.
    if (_placingItself) return;
    if (_appending) return refreshAfterAppend();
    refreshNow();
}

}  // namespace gm::widgets
