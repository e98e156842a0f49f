// SPDX-License-Identifier: MIT
#include "solo/inspector_table.h"

#include <algorithm>

#include "foundation/colors.h"
#include "foundation/fonts.h"
#include "platform/graphics/appearance.h"
#include "platform/layers/text_layer.h"

namespace gm::solo {
namespace {

// The insets are taken off both sides of a cell's width. valueColumnWidth() adds the value
// column's two back, so the widest value fits exactly.
struct Column {
    double left;   // inner inset
    double right;  // inner inset
    bool secondary;
};
// Label, separator and value columns.
constexpr Column kColumns[] = {{12, 6, true}, {0, 0, false}, {2, 12, false}};

std::shared_ptr<platform::TextLayer> cell(const std::string& text, bool secondary) {
    auto layer = std::make_shared<platform::TextLayer>();
    layer->setFont(foundation::systemFont12());
    platform::Color color = platform::labelColor();
    // Scaling keeps the label colour's own transparency in proportion: an alpha of 1 becomes 0.55,
    // one of 0.8 becomes 0.44.
    if (secondary) color.alpha *= 0.55;
    layer->setForegroundColor(color);
    layer->setAlignmentMode(platform::TextAlignment::left);
    layer->setTruncationMode(platform::TextTruncation::end);
    layer->setString(text);
    return layer;
}

}  // namespace

void InspectorTable::removeAllRows() {
    _rows.clear();
    removeAllSublayers();
    setFrame({frame().origin, {frame().width(), 0}});
}

// Stores the texts only; they are drawn once sizeToFit() or layoutRows() runs. Texts after the
// third have no column and are not drawn.
void InspectorTable::addRow(const std::vector<std::string>& texts) {
    _rows.push_back(texts);
}

double InspectorTable::valueColumnWidth() const {
    double widest = 0;
    for (const auto& row : _rows) {
        // Rows without a value text do not count. With no values at all the column is still 14
        // points wide, its two insets.
        if (row.size() > 2) widest = std::max(widest, foundation::systemFont12().width(row[2]));
    }
    return widest + kColumns[2].left + kColumns[2].right;
}

platform::Size InspectorTable::sizeToFit() {
    const platform::Size size{kLabelWidth + kSeparatorWidth + valueColumnWidth(),
                              kRowHeight * static_cast<double>(_rows.size())};
    // The frame goes first because layoutRows() takes the value column's width from the bounds.
    // Three rows with a widest value of 86 points give 210 by 90.
    setFrame({frame().origin, size});
    layoutRows();
    return size;
}

void InspectorTable::layoutRows() {
    // The sublayers are built anew from _rows, so laying out twice does not double the cells.
    removeAllSublayers();
    const double widths[] = {kLabelWidth, kSeparatorWidth,
                             std::max(0.0, bounds().width() - kLabelWidth - kSeparatorWidth)};
    // One height, from a tall letter and a descending one, serves all cells, so they line up
    // whatever they hold. A height of 16 puts each 7 points below its row's top.
    const double textHeight = foundation::systemFont12().measure("Ag").height;
    for (std::size_t r = 0; r < _rows.size(); ++r) {
        // The inspector is flipped: row r's top edge is r rows below the top.
        const double top = kRowHeight * static_cast<double>(r);
        if (r % 2 == 0) {
            auto stripe = std::make_shared<platform::Layer>();
            stripe->setFrame({0, top, bounds().width(), kRowHeight});
            stripe->setBackgroundColor(foundation::stripeColor());
            // Added before the row's texts so that it lies beneath them.
            addSublayer(stripe);
        }
        double x = 0;
        for (std::size_t c = 0; c < 3 && c < _rows[r].size(); ++c) {
            const Column& column = kColumns[c];
            auto text = cell(_rows[r][c], column.secondary);
            text->setFrame({x + column.left, top + (kRowHeight - textHeight) / 2,
                            std::max(0.0, widths[c] - column.left - column.right), textHeight});
            addSublayer(text);
            x += widths[c];
        }
    }
}

}  // namespace gm::solo
