// SPDX-License-Identifier: MIT
#pragma once

// One cell of a table: its content view (a text label or any view), optional fixed sizes that
// replace measuring, an optional style laid over its column's, and the measuring that the
// table's width and height passes call. A cell that goes takes its view off the screen. Main
// thread only; cells are shared objects (make them with the static constructors).

#include <memory>
#include <optional>
#include <string>

#include "platform/views/text_field.h"
#include "platform/views/view.h"
#include "widgets/style.h"

namespace gm::widgets {

class TableColumnStyle;

class TableCell {
  public:
    // A text cell: a wrapping label of the text, shown as plain text, sized by measuring
    // unless a size is given.
    static std::shared_ptr<TableCell> initWithText(const std::string& text,
                                                   std::optional<Size> size = {},
                                                   std::optional<Style> style = {});
    // A cell of any view. Without a size, a view that already has a size keeps it as the
    // cell's fixed size; a view of zero size is measured.
    static std::shared_ptr<TableCell> initWithView(std::shared_ptr<platform::View> view,
                                                   std::optional<Size> size = {},
                                                   std::optional<Style> style = {});
    TableCell() = default;
    ~TableCell();
    TableCell(const TableCell&) = delete;
    TableCell& operator=(const TableCell&) = delete;

    std::shared_ptr<platform::View> view;
    std::optional<double> fixedWidth;
    std::optional<double> fixedHeight;
    std::optional<Style> style;
    bool isText = false;

    // The size the view wants for a proposed width and height (points). A text label takes the
    // cell style's font, else `font`, and keeps it.
    Size measure(std::optional<double> width, std::optional<double> height,
                 const std::optional<Font>& font);
    // The view as a text field, or null.
    platform::TextField* textField() { return kind().field; }
    // Whether the view is a text field that a style cannot reach by itself.
    bool isPlainTextField() { return kind().field && !kind().stylesItself; }
    // The width the cell needs, its insets (its own edge, else the column's) and its own
    // limits included.
    double widthFor(std::optional<double> height, const TableColumnStyle* column);
    // The height the cell needs at a column width, insets and its own limits included.
    double heightFor(std::optional<double> width, const TableColumnStyle* column);

  private:
    std::optional<Style::Edge> insets(const TableColumnStyle* column) const;
    static Size fittingTextSize(const platform::TextField& field, double width);

    // What the view is, found once per view: a table asks its cells thousands of times.
    struct Kind {
        const platform::View* of = nullptr;
        platform::TextField* field = nullptr;
        bool stylesItself = false;  // a text field that is also a StyledTextField
        bool button = false;
    };
    const Kind& kind();
    Kind _kind;
};

}  // namespace gm::widgets
