// SPDX-License-Identifier: MIT
#pragma once

// A list of rows whose cells line up in columns. The table decides every geometric fact: the
// width of each column (fixed, or measured and then stretched or shrunk to fill the table),
// the height of each row, the frames of rows and cell views, its own height, and each row's
// background and border. Layout requests are coalesced to the next display frame; mouse
// presses select rows and clicks are reported to a delegate. Flipped. Main thread only; make
// it with std::make_shared.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/dispatch/timers.h"
#include "platform/views/view.h"
#include "widgets/style.h"
#include "widgets/table/column_style.h"
#include "widgets/table/column_widths.h"
#include "widgets/table/table_cell.h"
#include "widgets/table/table_item.h"
#include "widgets/table/table_row.h"
#include "widgets/table/table_view_delegate.h"

namespace gm::widgets {

class TableView : public platform::View {
  public:
    using Row = TableRow;
    using Cell = TableCell;
    using RowStyle = TableRowStyle;
    using ColumnStyle = TableColumnStyle;
    using RowList = std::vector<std::shared_ptr<Row>>;

    // Seconds between the release of a single click and its report.
    static constexpr double kClickDelay = 0.16;

    explicit TableView(const Rect& frame = {});
    ~TableView() override;

    bool isFlipped() const override { return true; }

    // --- styles; each change lays the table out at the next frame ---
    std::shared_ptr<TableViewDelegate> tableDelegate() const { return _tableDelegate.lock(); }
    void setTableDelegate(std::weak_ptr<TableViewDelegate> delegate);
    // Its edge pads all rows; its font and colour fill column styles that lack them.
    const std::optional<Style>& style() const { return _style; }
    void setStyle(std::optional<Style> style);
    const std::vector<ColumnStyle>& columnsStyle() const { return _columnsStyle; }
    void setColumnsStyle(std::vector<ColumnStyle> columns);
    const std::optional<RowStyle>& rowStyle() const { return _rowStyle; }
    void setRowStyle(std::optional<RowStyle> style);
    // Rows count from 1 here: the first row is odd.
    const std::optional<RowStyle>& evenRowStyle() const { return _evenRowStyle; }
    void setEvenRowStyle(std::optional<RowStyle> style);
    const std::optional<RowStyle>& oddRowStyle() const { return _oddRowStyle; }
    void setOddRowStyle(std::optional<RowStyle> style);
    bool isSelectable() const { return _isSelectable; }
    void setSelectable(bool selectable) { _isSelectable = selectable; }

    // --- selection ---
    // The selected rows in the order they were selected.
    const RowList& selecteds() const { return _selecteds; }
    // Recolours the rows that left and joined, then tells the delegate, also when the list did
    // not change.
    void setSelecteds(RowList rows);
    // The indexes of the selected rows still in the table, in selection order.
    std::vector<int> selectedIndexes() const;

    // --- content ---
    // Texts become text cells, views view cells, cells stay; other values are skipped.
    void addRow(const std::vector<TableItem>& items);
    void addCellRow(std::vector<std::shared_ptr<Cell>> cells);
    void removeAllRows();
    // Every subview as a row; empty when any subview is not a row.
    RowList rows() const;
    std::shared_ptr<Row> rowAt(int index) const;
    std::shared_ptr<Cell> cellAt(int row, int column) const;

    // --- layout ---
    void setNeedsRefresh();
    virtual void refreshNow();
    // Sizes the table to its content (without its style's edges) and returns its size.
    Size sizeToFit(std::optional<double> width = std::nullopt);
    double contentWidth() const;
    // Resolves the columns' widths from `rows` (all rows when absent); true when any changed.
    bool computeColumnWidths(std::optional<double> width, const std::optional<RowList>& rows);
    double rowHeight(int index, const Row& row) const;
    virtual void layoutTable();
    void layoutLastRow();
    void layoutRowCells(Row& row, int index);
    void applyRowBackground(Row& row, int index);
    void pruneSelection();
    // The index of the row under a point of `source` (the window's content when null).
    std::optional<int> rowIndexAt(Point point, const platform::View* source) const;

    // What the frame clock calls.
    void refresh() { refreshNow(); }

    // --- platform ---
    void mouseDown(const platform::Event& event) override;
    void mouseUp(const platform::Event& event) override;

  protected:
    // Every change of the frame's size lays the table out again before it returns.
    void layout() override;

  private:
    template <class T>
    std::optional<T> rowStyleField(int index, std::optional<T> RowStyle::*field) const;
    void fillColumns();
    void setOwnHeight(double height);
    double widestCell(std::size_t column, const RowList& rows, int firstIndex);
    // Resolves and applies the columns' widths, true when any changed: an automatic column
    // takes `widest(i)` (never asked of a fixed one), but no less than `least(i)`. `remember`
    // keeps the measures for the rows appended next.
    bool resizeColumns(std::optional<double> width, bool remember,
                       const std::function<double(std::size_t)>& widest,
                       const std::function<double(std::size_t)>& least);
    bool applyWidths(const std::vector<double>& widths, const std::vector<double>& before);
    void rememberMeasures(const std::vector<ColumnMeasure>& columns);
    void forgetMeasures();
    void growByLastRow(double height);
    void refreshAfterAppend();
    void cancelClickTimer();
    void clickFired(const std::shared_ptr<TableRow>& row);
    Style::Edge tableEdge() const;
    std::shared_ptr<TableView> self();

    std::weak_ptr<TableViewDelegate> _tableDelegate;
    std::optional<Style> _style;
    std::vector<ColumnStyle> _columnsStyle;
    std::optional<RowStyle> _rowStyle;
    std::optional<RowStyle> _evenRowStyle;
    std::optional<RowStyle> _oddRowStyle;
    bool _isSelectable = false;
    RowList _selecteds;
    std::optional<platform::TimerId> _clickTimer;
    bool _placingItself = false;    // the table is changing its own height while laying out
    bool _appending = false;        // the table grows by the row just added
    std::vector<double> _measured;  // each column's widest cell at the last full measure
    bool _measuredValid = false;
    bool _measuresFresh = false;  // nothing changed since the last full measure
    // The widest cells of the row just added, as laying it out measured them, until the table
    // grows by that row.
    const Row* _widestOf = nullptr;
    std::vector<double> _widestOfRow;
};

// The odd or even style's field when it has one, else the style of every row's. Rows count
// from 1 here: index 0 is odd.
template <class T>
std::optional<T> TableView::rowStyleField(int index, std::optional<T> RowStyle::*field) const {
    const auto& parity = (index + 1) % 2 == 1 ? _oddRowStyle : _evenRowStyle;
    if (parity && ((*parity).*field)) return (*parity).*field;
    if (_rowStyle && ((*_rowStyle).*field)) return (*_rowStyle).*field;
    return std::nullopt;
}

}  // namespace gm::widgets
