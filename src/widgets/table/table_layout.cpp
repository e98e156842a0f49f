// SPDX-License-Identifier: MIT
// The table's geometry: column widths, row heights, the frames of rows and cell views, and the
// rows' backgrounds and borders.

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "foundation/delayer.h"
#include "platform/graphics/appearance.h"
#include "platform/graphics/system_colors.h"
#include "platform/views/text_field.h"
#include "widgets/table/column_widths.h"
#include "widgets/table/table_view.h"

namespace gm::widgets {

using foundation::Delayer;

namespace {

WidthLimits limitsOf(const Style& style) {
    return {style.minWidth, style.maxWidth};
}

bool isOdd(int index) {
    return (index + 1) % 2 == 1;
}

// Lets a style set a plain text field's alignment, colour, font and selectability.
class TextFieldStyling final : public StyledTextField {
  public:
    explicit TextFieldStyling(platform::TextField& field) : _field(field) {}
    TextAlignment alignment() const override { return _field.alignment(); }
    void setAlignment(TextAlignment alignment) override { _field.setAlignment(alignment); }
    std::optional<Color> textColor() const override { return _field.textColor(); }
    void setTextColor(std::optional<Color> color) override {
        _field.setTextColor(color.value_or(platform::labelColor()));
    }
    Font font() const override { return _field.font(); }
    void setFont(const Font& font) override { _field.setFont(font); }
    void setSelectable(bool selectable) override { _field.setSelectable(selectable); }

  private:
    platform::TextField& _field;
};

// Style::applyMerged, reaching also text fields that do not style themselves (the labels of
// text cells).
void applyCellStyle(TableCell& cell, platform::View& view,
                    const std::vector<std::optional<Style>>& styles) {
    if (!cell.isPlainTextField()) {
        Style::applyMerged(view, styles);
        return;
    }
    const std::optional<Style> merged = Style::merge(styles);
    if (!merged) return;
    TextFieldStyling styling(*cell.textField());
    merged->applyToTextField(styling);
    merged->applyToViewBox(view);
}

}  // namespace

Style::Edge TableView::tableEdge() const {
    return _style && _style->edge ? *_style->edge : Style::Edge::zero();
}

double TableView::contentWidth() const {
    const Style::Edge edge = tableEdge();
    return frame().width() - edge.left - edge.right;
}

// The widest cell of column `i` among `rows`, each row measured at its parity's fixed height.
double TableView::widestCell(std::size_t i, const RowList& measured, int firstIndex) {
    const std::optional<double> oddHeight = rowStyleField(0, &RowStyle::height);
    const std::optional<double> evenHeight = rowStyleField(1, &RowStyle::height);
    double widest = 0;
    for (std::size_t r = 0; r < measured.size(); ++r) {
        const auto& cells = measured[r]->cells();
        if (i >= cells.size()) continue;
        const auto height = isOdd(firstIndex + static_cast<int>(r)) ? oddHeight : evenHeight;
        widest = std::max(widest, cells[i]->widthFor(height, &_columnsStyle[i]));
    }
    return widest;
}

bool TableView::computeColumnWidths(std::optional<double> width,
                                    const std::optional<RowList>& only) {
    // Sizing to fit measures every cell and then lays the table out at its new size: that
    // layout, and only that one, takes the measures just made.
    const bool fresh = !only && std::exchange(_measuresFresh, false) && _measuredValid &&
                       _measured.size() == _columnsStyle.size();
    RowList all;
    if (!only && !fresh) all = rows();
    const RowList& measured = only ? *only : all;
    // Rows count as odd or even by their index in the table. The list given is usually the
    // last row alone (layoutLastRow), whose index needs no search.
    int firstIndex = 0;
    if (only && !only->empty()) {
        firstIndex = only->front() == subviews().back() ? static_cast<int>(subviews().size()) - 1
                                                        : only->front()->index().value_or(0);
    }
    const bool oneRow = only && only->size() == 1;
    if (oneRow) {
        _widestOf = only->front().get();
        _widestOfRow.assign(_columnsStyle.size(), 0);
    }
    return resizeColumns(
        width, !only,
        [&](std::size_t i) {
            const double widest = fresh ? _measured[i] : widestCell(i, measured, firstIndex);
            if (oneRow) _widestOfRow[i] = widest;
            return widest;
        },
        [&](std::size_t i) { return only ? _columnsStyle[i]._width : 0.0; });
}

bool TableView::resizeColumns(std::optional<double> width, bool remember,
                              const std::function<double(std::size_t)>& widest,
                              const std::function<double(std::size_t)>& least) {
    std::vector<ColumnMeasure> columns;
    std::vector<double> before;
    columns.reserve(_columnsStyle.size());
    before.reserve(_columnsStyle.size());
    for (std::size_t i = 0; i < _columnsStyle.size(); ++i) {
        const ColumnStyle& column = _columnsStyle[i];
        before.push_back(column._width);
        const double measured = column.width ? 0 : widest(i);
        columns.push_back({column.width, std::max(least(i), measured), limitsOf(column.style)});
    }
    if (remember) rememberMeasures(columns);
    return applyWidths(resolveColumnWidths(columns, width), before);
}

bool TableView::applyWidths(const std::vector<double>& widths, const std::vector<double>& before) {
    // Sharing out the rest leaves rounding errors far below a pixel that differ with the order
    // of the sums: such a difference is no change, and laying every row out again for it made
    // building a large table quadratic.
    constexpr double kSame = 1e-9;
    bool changed = widths.size() != before.size();
    for (std::size_t i = 0; i < _columnsStyle.size(); ++i) {
        if (i < before.size() && std::abs(widths[i] - before[i]) <= kSame) continue;
        _columnsStyle[i]._width = widths[i];
        changed = true;
    }
    fillColumns();
    return changed;
}

double TableView::rowHeight(int index, const Row& row) const {
    if (const auto fixed = rowStyleField(index, &RowStyle::height)) return *fixed;
    double height = rowStyleField(index, &RowStyle::minHeight).value_or(0);
    const auto& cells = row.cells();
    for (std::size_t k = 0; k < cells.size() && k < _columnsStyle.size(); ++k) {
        const ColumnStyle& column = _columnsStyle[k];
        height = std::max(height, cells[k]->heightFor(column._width, &column));
    }
    return height;
}

void TableView::setOwnHeight(double height) {
    _placingItself = true;
    setFrameSize({frame().width(), height});
    _placingItself = false;
}

void TableView::layoutTable() {
    Delayer::cancelSelector(self(), &TableView::layoutTable);
    const Style::Edge edge = tableEdge();
    const double width = contentWidth();
    double y = edge.top;
    const RowList all = rows();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const int index = static_cast<int>(i);
        all[i]->setFrame({edge.left, y, width, rowHeight(index, *all[i])});
        layoutRowCells(*all[i], index);
        y = all[i]->frame().maxY();
    }
    setOwnHeight(y + edge.bottom);
}

void TableView::layoutLastRow() {
    // Only the new row is looked at: listing all rows for each one added would make building
    // a table quadratic.
    if (subviews().empty()) return;
    const RowList all{std::dynamic_pointer_cast<Row>(subviews().back())};
    if (!all.back()) return;
    const double width = contentWidth();
    if (computeColumnWidths(width, RowList{all.back()})) {
        _widestOf = nullptr;
        Delayer::frame(self(), &TableView::layoutTable);
        return;
    }
    const Style::Edge edge = tableEdge();
    const double y = frame().height() - edge.bottom;
    const int last = static_cast<int>(subviews().size()) - 1;
    all.back()->setFrame({edge.left, y, width, rowHeight(last, *all.back())});
    // Growing the table lays it out whole (the resize hook), which places the new cells.
    growByLastRow(all.back()->frame().maxY() + edge.bottom);
}

// The horizontal offset of a cell view of width `w` in a column of width `cw`.
static double alignedX(std::optional<TextAlignment> alignment, const Style::Edge& e, double cw,
                       double w) {
    if (alignment == TextAlignment::center) return std::max(e.left, (cw - w) / 2);
    if (alignment == TextAlignment::right) return std::max(e.left, cw - w - e.right);
    return e.left;
}

void TableView::layoutRowCells(Row& row, int index) {
    constexpr double kNoLimit = std::numeric_limits<double>::infinity();
    const double rowHeightNow = row.frame().height();
    double x = 0;
    const auto& cells = row.cells();
    for (std::size_t k = 0; k < cells.size() && k < _columnsStyle.size(); ++k) {
        TableCell& cell = *cells[k];
        const ColumnStyle& column = _columnsStyle[k];
        const double cw = column._width;
        if (cell.holdsText()) {
            // A text cell without its label yet: the table places the label once it is made.
            // Until then only the font, which measuring the text needs, is kept.
            cell.takeFont(cell.style && cell.style->font ? cell.style->font : column.style.font);
        } else if (cell.hasView()) {
            platform::View& view = *cell.view();
            applyCellStyle(cell, view, {column.style, cell.style});
            const Style::Edge e = cell.style && cell.style->edge ? *cell.style->edge
                                  : column.style.edge            ? *column.style.edge
                                                                 : Style::Edge::zero();
            double w = std::min(cw - e.left - e.right, cell.fixedWidth.value_or(kNoLimit));
            double h =
                std::min(rowHeightNow - e.top - e.bottom, cell.fixedHeight.value_or(kNoLimit));
            if (cell.isText) {
                // A text cell is never larger than its text.
                const Size text = cell.measure(cell.fixedWidth, cell.fixedHeight, std::nullopt);
                w = std::min(w, text.width);
                h = std::min(h, text.height);
            }
            const auto alignment = cell.style && cell.style->alignment ? cell.style->alignment
                                                                       : column.style.alignment;
            const double dx = alignedX(alignment, e, cw, w);
            const double dy = std::max(e.top, (rowHeightNow - h) / 2);
            view.setFrame({x + dx, dy, w, h});
        }
        x += cw;
    }
    applyRowBackground(row, index);
    row.setBorder(rowStyleField(index, &RowStyle::border));
}

void TableView::applyRowBackground(Row& row, int index) {
    const bool selected = std::any_of(_selecteds.begin(), _selecteds.end(),
                                      [&](const auto& r) { return r.get() == &row; });
    row.setBackgroundColor(selected ? std::optional(platform::selectedContentBackgroundColor())
                                    : rowStyleField(index, &RowStyle::background));
}

Size TableView::sizeToFit(std::optional<double> width) {
    computeColumnWidths(width, std::nullopt);
    double w = 0;
    for (const auto& column : _columnsStyle) w += column._width;
    if (width) w = *width;
    double h = 0;
    const RowList all = rows();
    for (std::size_t i = 0; i < all.size(); ++i) h += rowHeight(static_cast<int>(i), *all[i]);
    _measuresFresh = true;
    setFrameSize({w, h});
    _measuresFresh = false;
    return bounds().size;
}

}  // namespace gm::widgets
