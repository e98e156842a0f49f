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

class TableRow;

class TableCell {
  public:
    // A text cell: a wrapping label of the text, shown as plain text, sized by measuring
    // unless a size is given. The cell keeps the text and measures it itself until its label
    // is first asked for or its row is first drawn: a table of thousands of texts makes labels
    // only for the rows it shows.
    static std::shared_ptr<TableCell> initWithText(std::string text, std::optional<Size> size = {},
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

    // The cell's content; a text cell's label is made here when it has not been yet, and
    // joins the cell's row.
    const std::shared_ptr<platform::View>& view();
    // A plain store; a text cell's own text goes with its label.
    void setView(std::shared_ptr<platform::View> view);
    // Whether the cell has content, without making a label for it.
    bool hasView() const { return _view || _text; }
    // Whether a text cell's label is still to be made.
    bool holdsText() const { return _text.has_value(); }

    std::optional<double> fixedWidth;
    std::optional<double> fixedHeight;
    std::optional<Style> style;
    bool isText = false;

    // The size the view wants for a proposed width and height (points). A text label takes the
    // cell style's font, else `font`, and keeps it.
    Size measure(std::optional<double> width, std::optional<double> height,
                 const std::optional<Font>& font);
    // The view as a text field, or null (also while a text cell has no label yet).
    platform::TextField* textField() { return kind().field; }
    // Whether the view is a text field that a style cannot reach by itself.
    bool isPlainTextField() { return kind().field && !kind().stylesItself; }
    // A text cell without its label takes a style's font as its label would.
    void takeFont(const std::optional<Font>& font);
    // The width the cell needs, its insets (its own edge, else the column's) and its own
    // limits included.
    double widthFor(std::optional<double> height, const TableColumnStyle* column);
    // The height the cell needs at a column width, insets and its own limits included.
    double heightFor(std::optional<double> width, const TableColumnStyle* column);

  private:
    friend class TableRow;
    std::optional<Style::Edge> insets(const TableColumnStyle* column) const;
    static Size fittingTextSize(const platform::TextField& field, double width);
    // Makes the label of a text cell from what the cell kept.
    void makeLabel();

    // What the view is, found once per view: a table asks its cells thousands of times.
    struct Kind {
        const platform::View* of = nullptr;
        platform::TextField* field = nullptr;
        bool stylesItself = false;  // a text field that is also a StyledTextField
        bool button = false;
    };
    const Kind& kind();

    // A text cell's text until its label is made, with the font the label will have (absent:
    // the label's own) and its measure on one unbounded line in that font.
    struct Text {
        std::string text;
        std::optional<Font> font;
        std::optional<Size> oneLine;
    };
    Size textSize(double maxWidth);

    std::shared_ptr<platform::View> _view;
    std::optional<Text> _text;
    TableRow* _row = nullptr;  // the row showing the cell, set and cleared by the row
    Kind _kind;
};

}  // namespace gm::widgets
