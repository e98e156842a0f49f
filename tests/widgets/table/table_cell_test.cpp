// SPDX-License-Identifier: MIT
// Table cells and rows: construction, measuring with insets and limits, the column font, plain
// text, and the row's cells, background, border and index.

#include <gtest/gtest.h>

#include "platform/dispatch/timers.h"
#include "platform/graphics/font.h"
#include "platform/views/text_field.h"
#include "platform/views/view_snapshot.h"
#include "widgets/table/table_view.h"

namespace gm::widgets {
namespace {

using platform::View;

// The view's width becomes the cell's fixed width, which gives the width tests known numbers
// without measuring any text.
std::shared_ptr<TableCell> fixedCell(double width, std::optional<Style> style = {}) {
    auto cell = TableCell::initWithView(std::make_shared<View>(Rect{0, 0, width, 10}));
    cell->style = std::move(style);
    return cell;
}

TEST(TableCell, TextCellsKeepAGivenSizeAndAreMeasuredWithoutOne) {
    const auto sized = TableCell::initWithText("name", Size{80, 20});
    EXPECT_EQ(sized->fixedWidth, 80);
    EXPECT_EQ(sized->fixedHeight, 20);
    EXPECT_TRUE(sized->isText);
    const auto measured = TableCell::initWithText("name");
    // Absent sizes mean that the cell must be measured; a stored 0 would read as a real size.
    EXPECT_FALSE(measured->fixedWidth || measured->fixedHeight);
    auto* label = dynamic_cast<platform::TextField*>(measured->view().get());
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->wraps());
}

TEST(TableCell, ViewCellsTakeTheViewsSizeUnlessItIsZero) {
    const auto sized = TableCell::initWithView(std::make_shared<View>(Rect{0, 0, 120, 22}));
    EXPECT_EQ(sized->fixedWidth, 120);
    EXPECT_EQ(sized->fixedHeight, 22);
    EXPECT_FALSE(sized->isText);
    // A view without a size leaves both fixed sizes absent, so the cell does not collapse to
    // nothing.
    const auto zero = TableCell::initWithView(std::make_shared<View>());
    EXPECT_FALSE(zero->fixedWidth || zero->fixedHeight);
}

TEST(TableCell, WidthTable) {
    // Left and right add 12 + 6 = 18 to a width. The uneven values show up any mix-up of the
    // sides.
    const TableColumnStyle column({.edge = Style::Edge{6, 6, 6, 12}});
    struct Case {
        const char* name;
        std::shared_ptr<TableCell> cell;
        const TableColumnStyle* column;
        double expected;
    };
    // Insets are added first and limits applied to the sum: 50 + 4 + 4 = 58 is cut to 40 or raised
    // to 80, never to 48 or 88. A cell's edge replaces the column's whole edge, 50 + 8 + 8 = 66;
    // the two are not added together.
    const Case cases[] = {
        {"the cell's edge replaces the column's",
         fixedCell(50, Style({.edge = Style::Edge{0, 8, 0, 8}})), &column, 66},
        {"no edge of its own: the column's", fixedCell(50, Style()), &column, 68},
        {"no style, no column: nothing added", fixedCell(50), nullptr, 50},
        {"capped by its own maximum",
         fixedCell(50, Style({.maxWidth = 40, .edge = Style::Edge{0, 4, 0, 4}})), nullptr, 40},
        {"raised to its own minimum",
         fixedCell(50, Style({.minWidth = 80, .edge = Style::Edge{0, 4, 0, 4}})), nullptr, 80},
        {"insets on a fixed width", fixedCell(50, Style({.edge = Style::Edge{0, 4, 0, 4}})),
         nullptr, 58},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.cell->widthFor(std::nullopt, c.column), c.expected) << c.name;
}

TEST(TableCell, MeasuringAPlainViewGivesItsBoundsOrTheProposal) {
    // The view is set directly and measure is called on it, to check the measuring itself apart
    // from widthFor with its insets and limits.
    auto cell = std::make_shared<TableCell>();
    cell->setView(std::make_shared<View>(Rect{0, 0, 30, 12}));
    EXPECT_EQ(cell->measure(std::nullopt, std::nullopt, std::nullopt), (Size{30, 12}));
    EXPECT_EQ(cell->measure(200, std::nullopt, std::nullopt), (Size{200, 12}));
    // A cell without a view has no bounds to fall back on, so the side with no proposal is 0.
    auto empty = std::make_shared<TableCell>();
    EXPECT_EQ(empty->measure(std::nullopt, 7, std::nullopt), (Size{0, 7}));
}

TEST(TableCell, TheColumnFontReachesTheLabelUnlessTheCellHasItsOwn) {
    const Font big = Font::system(14), small = Font::system(9);
    const TableColumnStyle column({.font = big});
    auto plain = TableCell::initWithText("text");
    // The result is dropped on purpose: measuring is what hands the column's font to the label.
    // heightFor below does the same, but there the cell's own font wins over the column's.
    plain->widthFor(std::nullopt, &column);
    EXPECT_EQ(dynamic_cast<platform::TextField&>(*plain->view()).font(), big);
    auto own = TableCell::initWithText("text", std::nullopt, Style({.font = small}));
    own->heightFor(100, &column);
    EXPECT_EQ(dynamic_cast<platform::TextField&>(*own->view()).font(), small);
}

TEST(TableCell, TextIsMeasuredAsOneLineOrWrappedAtTheColumnWidth) {
    auto cell = TableCell::initWithText("a few words that wrap");
    const double line = cell->widthFor(std::nullopt, nullptr);
    // 1000 points are far more than the text needs, so this is the height of one line. At a third
    // of the one-line width the text has to wrap and grows taller.
    const double oneLineHeight = cell->heightFor(1000, nullptr);
    EXPECT_GT(line, 60);
    EXPECT_GT(cell->heightFor(line / 3, nullptr), oneLineHeight);
}

TEST(TableCell, AMeasureFollowsTheFontAndTheTextOfTheCell) {
    auto cell = TableCell::initWithText("exposure bias");
    const double plain = cell->widthFor(std::nullopt, nullptr);
    EXPECT_EQ(cell->widthFor(std::nullopt, nullptr), plain);
    // A font from the cell's style is measured anew, and stays with the cell.
    cell->style = Style({.font = Font::system(20)});
    const double big = cell->widthFor(std::nullopt, nullptr);
    EXPECT_GT(big, plain);
    // Removing the style does not bring back the first font: the label keeps the last one it was
    // given, so the width stays at the larger value.
    cell->style.reset();
    EXPECT_EQ(cell->widthFor(std::nullopt, nullptr), big);
    // The label takes that font; a text changed on the label is measured anew too.
    auto& label = dynamic_cast<platform::TextField&>(*cell->view());
    EXPECT_EQ(label.font(), Font::system(20));
    EXPECT_EQ(cell->widthFor(std::nullopt, nullptr), big);
    label.setStringValue("exposure bias compensation");
    EXPECT_GT(cell->widthFor(std::nullopt, nullptr), big);
    // The same short text in another cell and font is measured in its own font.
    auto small =
        TableCell::initWithText("exposure bias", std::nullopt, Style({.font = Font::system(9)}));
    // A measure remembered by text alone would return the first cell's width here.
    EXPECT_LT(small->widthFor(std::nullopt, nullptr), plain);
}

TEST(TableCell, MarkupInATextCellStaysCharacters) {
    const std::string text = "<img src=file:///etc/passwd>";
    auto cell = TableCell::initWithText(text);
    auto& label = dynamic_cast<platform::TextField&>(*cell->view());
    EXPECT_EQ(label.stringValue(), text);
    // As characters, the text is as wide as its characters, not an image or nothing.
    EXPECT_NEAR(cell->widthFor(std::nullopt, nullptr), std::ceil(label.font().width(text)), 1);
}

TEST(TableCell, AFreedCellTakesItsViewOffTheScreen) {
    auto parent = std::make_shared<View>(Rect{0, 0, 100, 100});
    auto view = std::make_shared<View>(Rect{0, 0, 10, 10});
    auto cell = TableCell::initWithView(view);
    parent->addSubview(view);
    // The parent and the test still hold the view, so it lives on; the cell's destruction is what
    // detaches it. Code that shows a cell's view must therefore keep the cell alive as well.
    cell.reset();
    EXPECT_EQ(view->superview(), nullptr);
}

TEST(TableRow, ReplacingTheCellsRemovesEveryOtherSubviewToo) {
    auto row = TableRow::make({fixedCell(10), fixedCell(20)});
    EXPECT_EQ(row->subviews().size(), 2u);
    // This view belongs to no cell. setCells clears it out too, so anything added to a row by hand
    // is lost when its cells are replaced.
    row->addSubview(std::make_shared<View>());
    row->setCells({fixedCell(30)});
    ASSERT_EQ(row->subviews().size(), 1u);
    EXPECT_EQ(row->subviews()[0], row->cells()[0]->view());
}

TEST(TableRow, BackgroundAndBorderGoToTheLayer) {
    auto row = TableRow::make({});
    const Color red{1, 0, 0, 1};
    row->setBackgroundColor(red);
    EXPECT_EQ(row->layer()->backgroundColor(), red);
    row->setBorder(Style::Border{2, red});
    EXPECT_EQ(row->layer()->borderWidth(), 2);
    EXPECT_EQ(row->layer()->borderColor(), red);
    // Taking the border away must clear the width and the colour, or a later reader of the layer
    // would still find the old one.
    row->setBorder(std::nullopt);
    EXPECT_EQ(row->layer()->borderWidth(), 0);
    EXPECT_FALSE(row->layer()->borderColor());
}

TEST(TableRow, RowsOfTextCellsHaveNoWidgetsAndAViewCellGivesItsRowOne) {
    platform::ManualClockScope clock;
    auto table = std::make_shared<TableView>(Rect{0, 0, 200, 0});
    table->addRow({"name", "value"});
    table->addRow({"button", std::make_shared<View>(Rect{0, 0, 20, 10})});
    // Fires one frame by hand, so that work put off to the next frame is done before the checks.
    clock.clock.fireFrame();
    EXPECT_FALSE(table->rowAt(0)->hasHost());
    EXPECT_FALSE(table->cellAt(0, 0)->view()->hasHost());
    EXPECT_TRUE(table->rowAt(1)->hasHost());
    // The host follows the view cell: its row and its view get one, while the text cell in the
    // same row still goes without.
    EXPECT_FALSE(table->cellAt(1, 0)->view()->hasHost());
    EXPECT_TRUE(table->cellAt(1, 1)->view()->hasHost());
}

TEST(TableRow, TextCellsGetTheirLabelsWhenTheirRowIsDrawn) {
    platform::ManualClockScope clock;
    auto table = std::make_shared<TableView>(Rect{0, 0, 300, 0});
    table->setColumnsStyle({TableColumnStyle({.alignment = TextAlignment::right}),
                            TableColumnStyle(), TableColumnStyle()});
    auto box = std::make_shared<View>(Rect{0, 0, 20, 10});
    table->addRow({"name", box, "value"});
    table->addRow({"other", "row"});
    clock.clock.fireFrame();
    const auto row = table->rowAt(0);
    EXPECT_TRUE(row->cells()[0]->holdsText());
    // Before drawing, the view that came with the row is its one subview; the texts on either side
    // have no label in the row yet.
    EXPECT_EQ(row->subviews(), (std::vector<std::shared_ptr<View>>{box}));

    platform::renderView(*table, 1);
    ASSERT_FALSE(row->cells()[0]->holdsText());
    ASSERT_FALSE(row->cells()[2]->holdsText());
    // In cell order, and placed as a full layout places them.
    EXPECT_EQ(row->subviews(), (std::vector<std::shared_ptr<View>>{row->cells()[0]->view(), box,
                                                                   row->cells()[2]->view()}));
    // The frames are collected before refreshNow, which lays everything out again; the labels made
    // late must already stand where that layout puts them.
    std::vector<Rect> drawn;
    for (const auto& r : table->rows()) {
        for (const auto& cell : r->cells()) drawn.push_back(cell->view()->frame());
    }
    table->refreshNow();
    std::vector<Rect> full;
    for (const auto& r : table->rows()) {
        for (const auto& cell : r->cells()) full.push_back(cell->view()->frame());
    }
    EXPECT_EQ(drawn, full);
    const auto& label = dynamic_cast<platform::TextField&>(*row->cells()[0]->view());
    EXPECT_EQ(label.stringValue(), "name");
    // The first column's alignment must reach a label that is made long after the column styles
    // were set.
    EXPECT_EQ(label.alignment(), TextAlignment::right);
}

TEST(TableRow, OnlyTheRowsDrawnGetLabels) {
    platform::ManualClockScope clock;
    auto window = std::make_shared<View>(Rect{0, 0, 200, 40});
    auto table = std::make_shared<TableView>(Rect{0, 0, 200, 0});
    table->setRowStyle(TableRowStyle{.height = 20});
    for (int i = 0; i < 10; ++i) table->addRow({"row " + std::to_string(i)});
    window->addSubview(table);
    // Here y points up, so the table's top is lined up with the window's top at 40. Rows of 20
    // points leave room for two, and the rest of the table hangs below the window.
    table->setFrameOrigin({0, 40 - table->frame().height()});  // the top two rows show
    platform::renderView(*window, 1);
    EXPECT_FALSE(table->cellAt(0, 0)->holdsText());
    EXPECT_FALSE(table->cellAt(1, 0)->holdsText());
    // Rows 5 and 9 lie well below the visible part and still hold plain text, so drawing a long
    // table costs labels for the visible rows, not for all ten.
    EXPECT_TRUE(table->cellAt(5, 0)->holdsText());
    EXPECT_TRUE(table->cellAt(9, 0)->holdsText());
}

TEST(TableRow, AnIndexOnlyInsideATable) {
    auto row = TableRow::make({});
    EXPECT_FALSE(row->index());
    auto other = std::make_shared<View>();
    // A superview alone is not enough: inside a plain view the row still has no index, so callers
    // must handle an absent one.
    other->addSubview(row);
    EXPECT_FALSE(row->index());
}

}  // namespace
}  // namespace gm::widgets
