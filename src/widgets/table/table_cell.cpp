// SPDX-License-Identifier: MIT
#include "widgets/table/table_cell.h"

#include <cmath>
#include <utility>

#include "widgets/button.h"
#include "widgets/label_view.h"
#include "widgets/table/column_style.h"
#include "widgets/table/table_row.h"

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

std::shared_ptr<TableCell> TableCell::initWithText(std::string text, std::optional<Size> size,
                                                   std::optional<Style> style) {
    auto cell = std::make_shared<TableCell>();
    cell->_text = Text{std::move(text), std::nullopt, std::nullopt};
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
    cell->_view = std::move(view);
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
    if (_view) _view->removeFromSuperview();
}

const std::shared_ptr<platform::View>& TableCell::view() {
    if (!_text) return _view;
    // The row makes the labels of all its text cells, in their order among its subviews, and
    // has its table place them.
    if (_row) {
        _row->showTextCells();
    } else {
        makeLabel();
    }
    return _view;
}

void TableCell::setView(std::shared_ptr<platform::View> view) {
    _text.reset();
    _view = std::move(view);
}

// The label a text cell is made with: wrapping, left-aligned, of the cell's text, sized to fit
// it, and in the font measuring gave the cell. The font and wrapping go before the text, so
// that the text is shaped once. The label gets a widget only when the pointer comes over it to
// select its text.
void TableCell::makeLabel() {
    if (!_text) return;
    auto label = std::make_shared<LabelView>(Rect{}, platform::Hosting::onDemand);
    label->setWraps(true);
    label->setAlignment(TextAlignment::left);
    if (_text->font) label->setFont(*_text->font);
    label->setStringValue(_text->text);
    label->sizeToFit();
    _text.reset();
    _view = std::move(label);
}

const TableCell::Kind& TableCell::kind() {
    if (_kind.of != _view.get()) {
        _kind = {_view.get(), dynamic_cast<platform::TextField*>(_view.get()),
                 dynamic_cast<StyledTextField*>(_view.get()) != nullptr,
                 dynamic_cast<Button*>(_view.get()) != nullptr};
    }
    return _kind;
}

void TableCell::takeFont(const std::optional<Font>& font) {
    if (_text && font) {
        if (_text->font && *_text->font == *font) return;
        _text->font = font;
        _text->oneLine.reset();
    }
}

// The text's size as the label would measure it: one unbounded line, or wrapped at a narrower
// width. The line is measured once per font.
Size TableCell::textSize(double maxWidth) {
    Text& t = *_text;
    if (!t.font) t.font = Font();
    if (t.text.empty()) return {0, t.font->ascent() + t.font->descent()};
    if (!t.oneLine) t.oneLine = t.font->measure(t.text, 0);
    if (maxWidth <= 0 || maxWidth >= t.oneLine->width) return *t.oneLine;
    return t.font->measure(t.text, maxWidth);
}

Size TableCell::measure(std::optional<double> width, std::optional<double> height,
                        const std::optional<Font>& font) {
    if (_text) {
        takeFont(style && style->font ? style->font : font);
        // As fittingTextSize measures a wrapping label.
        const Size oneLine = whole(textSize(kUnbounded));
        const double w = width.value_or(0);
        if (w <= 0 || w >= oneLine.width) return oneLine;
        return whole(textSize(w));
    }
    const Kind& k = kind();
    if (platform::TextField* field = k.field) {
        const std::optional<Font>& wanted = style && style->font ? style->font : font;
        if (wanted) field->setFont(*wanted);
        return fittingTextSize(*field, width.value_or(0));
    }
    // A button has sized itself to its content, whatever is proposed.
    if (k.button) return _view->bounds().size;
    const Size own = _view ? _view->bounds().size : Size{};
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
