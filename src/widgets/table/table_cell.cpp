// SPDX-License-Identifier: MIT
#include "widgets/table/table_cell.h"

#include <cmath>

#include "widgets/button.h"
#include "widgets/label_view.h"
#include "widgets/table/column_style.h"

namespace gm::widgets {
namespace {

// The widest line a label is measured against when no width is proposed.
constexpr double kUnbounded = 1e6;

std::optional<Font> columnFont(const TableColumnStyle* column) {
    return column ? column->style.font : std::nullopt;
}

Size whole(Size size) {
    return {std::ceil(size.width), std::ceil(size.height)};
}

}  // namespace

std::shared_ptr<TableCell> TableCell::initWithText(const std::string& text,
                                                   std::optional<Size> size,
                                                   std::optional<Style> style) {
    auto cell = std::make_shared<TableCell>();
    // Wrapping is set before the text, so that the text is shaped once, as it wraps. The label
    // gets a widget only when the pointer comes over it to select its text.
    auto label = std::make_shared<LabelView>(Rect{}, platform::Hosting::onDemand);
    label->setWraps(true);
    label->setAlignment(TextAlignment::left);
    label->setStringValue(text);
    label->sizeToFit();
    cell->view = label;
    cell->style = std::move(style);
    if (size) {
        cell->fixedWidth = size->width;
        cell->fixedHeight = size->height;
    }
    cell->isText = true;
    return cell;
}

std::shared_ptr<TableCell> TableCell::initWithView(std::shared_ptr<platform::View> view,
                                                   std::optional<Size> size,
                                                   std::optional<Style> style) {
    auto cell = std::make_shared<TableCell>();
    const Rect frame = view->frame();
    cell->view = std::move(view);
    cell->style = std::move(style);
    if (size) {
        cell->fixedWidth = size->width;
        cell->fixedHeight = size->height;
    } else {
        if (frame.width() != 0) cell->fixedWidth = frame.width();
        if (frame.height() != 0) cell->fixedHeight = frame.height();
    }
    return cell;
}

TableCell::~TableCell() {
    if (view) view->removeFromSuperview();
}

const TableCell::Kind& TableCell::kind() {
    if (_kind.of != view.get()) {
        _kind = {view.get(), dynamic_cast<platform::TextField*>(view.get()),
                 dynamic_cast<StyledTextField*>(view.get()) != nullptr,
                 dynamic_cast<Button*>(view.get()) != nullptr};
    }
    return _kind;
}

Size TableCell::measure(std::optional<double> width, std::optional<double> height,
                        const std::optional<Font>& font) {
    const Kind& k = kind();
    if (platform::TextField* field = k.field) {
        const std::optional<Font>& wanted = style && style->font ? style->font : font;
        if (wanted) field->setFont(*wanted);
        return fittingTextSize(*field, width.value_or(0));
    }
    // A button has sized itself to its content, whatever is proposed.
    if (k.button) return view->bounds().size;
    const Size own = view ? view->bounds().size : Size{};
    return {width.value_or(own.width), height.value_or(own.height)};
}

// A label's fitting size: one line unless it wraps and a narrower width than its line is
// proposed (wrapping at a width the line fits in changes nothing). The field keeps the
// measures.
Size TableCell::fittingTextSize(const platform::TextField& field, double width) {
    const Size oneLine = whole(field.textSize(kUnbounded));
    if (width <= 0 || !field.wraps() || width >= oneLine.width) return oneLine;
    return whole(field.textSize(width));
}

std::optional<Style::Edge> TableCell::insets(const TableColumnStyle* column) const {
    if (style && style->edge) return style->edge;
    if (column) return column->style.edge;
    return std::nullopt;
}

double TableCell::widthFor(std::optional<double> height, const TableColumnStyle* column) {
    double width =
        fixedWidth ? *fixedWidth : measure(std::nullopt, height, columnFont(column)).width;
    if (const auto edge = insets(column)) width += edge->left + edge->right;
    return style ? style->clampWidth(width) : width;
}

double TableCell::heightFor(std::optional<double> width, const TableColumnStyle* column) {
    double height =
        fixedHeight ? *fixedHeight : measure(width, std::nullopt, columnFont(column)).height;
    if (const auto edge = insets(column)) height += edge->top + edge->bottom;
    return style ? style->clampHeight(height) : height;
}

}  // namespace gm::widgets
