// SPDX-License-Identifier: MIT
// The layout after one row was appended. Growing the table lays it out whole, as any size change
// does; the widest cell of each column is remembered from the last full measure, so the rows
// measured before need not be measured again, and when no column width changes only the new
// row's cells are placed. The result is the same as a full layout for cells that did not change
// since they were added (a cell changed behind the table's back is measured again at the next
// refresh).

#include <utility>

#include "foundation/delayer.h"
#include "widgets/table/column_widths.h"
#include "widgets/table/table_view.h"

namespace gm::widgets {

void TableView::rememberMeasures(const std::vector<ColumnMeasure>& columns) {
    _measured.clear();
    for (const auto& column : columns) _measured.push_back(column.measured);
    _measuredValid = true;
}

void TableView::forgetMeasures() {
    _measuredValid = false;
    _widestOf = nullptr;
}

void TableView::growByLastRow(double height) {
    _appending = true;
    setFrameSize({frame().width(), height});
    _appending = false;
}

void TableView::refreshAfterAppend() {
    // Laying the new row out measured it just now.
    const Row* measuredRow = std::exchange(_widestOf, nullptr);
    // layoutLastRow found every subview a row before growing the table.
    if (!_measuredValid || _measured.size() != _columnsStyle.size() || subviews().empty()) {
        return refreshNow();
    }
    const RowList all{std::static_pointer_cast<Row>(subviews().back())};
    foundation::Delayer::cancelSelector(self(), &TableView::refresh);
    const int last = static_cast<int>(subviews().size()) - 1;
    const bool measured =
        measuredRow == all.back().get() && _widestOfRow.size() == _columnsStyle.size();
    const bool changed = resizeColumns(
        contentWidth(), true,
        [&](std::size_t i) { return measured ? _widestOfRow[i] : widestCell(i, all, last); },
        [&](std::size_t i) { return _measured[i]; });
    if (changed) return layoutTable();
    // Every earlier row keeps its frame: only the new row's cells need placing.
    layoutRowCells(*all.back(), last);
}

}  // namespace gm::widgets
