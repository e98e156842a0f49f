// SPDX-License-Identifier: MIT
// The table's layout: content and look-ups, column widths through the table, row heights from
// the row styles or the tallest cell, cell frames by alignment and insets, sizing to fit,
// coalesced refreshes and relayout on every size change.

#include <gtest/gtest.h>

#include "platform/dispatch/timers.h"
#include "widgets/table/table_view.h"

namespace gm::widgets {
namespace {

using platform::View;

// A cell of a fixed size, as a view that measures nothing itself.
std::shared_ptr<TableCell> box(double width, double height) {
    // Every call makes its own view, so a frame read back belongs to one cell only. The size
    // passed in is what the width and height passes measure.
    return TableCell::initWithView(std::make_shared<View>(), Size{width, height});
}

// Counts the calls and passes them on, so the table behaves as usual while a test checks how often
// it refreshes or lays out.
class CountingTable : public TableView {
  public:
    void refreshNow() override {
        ++refreshes;
        TableView::refreshNow();
    }
    void layoutTable() override {
        ++layouts;
        TableView::layoutTable();
    }
    int refreshes = 0;
    int layouts = 0;
};

class TableLayoutTest : public ::testing::Test {
  protected:
    // Declared before the table, so the manual clock is in place when the table is made and is
    // destroyed after it. Scheduled refreshes run only when a test fires a frame.
    platform::ManualClockScope clock;
    std::shared_ptr<TableView> table = std::make_shared<TableView>();
};

// The height of 50 is given up for that of the content: 0 without rows, then 4 + 6 = 10 from the
// top and bottom edges. The width of 120 stays.
TEST_F(TableLayoutTest, AnEmptyTableIsAsHighAsItsEdges) {
    table->setFrame({0, 0, 120, 50});
    table->layoutTable();
    EXPECT_EQ(table->frame(), (Rect{0, 0, 120, 0}));
    table->setStyle(Style({.edge = Style::Edge{4, 0, 6, 0}}));
    table->layoutTable();
    EXPECT_EQ(table->frame().height(), 10);
}

// A value that is neither text nor view leaves no gap: the view is the third value but the second
// cell, so it lands in the second column.
TEST_F(TableLayoutTest, AddRowMakesCellsOfTextsAndViewsAndSkipsOtherValues) {
    auto view = std::make_shared<View>(Rect{0, 0, 20, 20});
    table->addRow({"text", 42, view});
    ASSERT_EQ(table->rows().size(), 1u);
    const auto& cells = table->rows()[0]->cells();
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_TRUE(cells[0]->isText);
    EXPECT_EQ(cells[1]->view(), view);
}

// One column style meets a row of three cells, so two columns are appended. The table font is set
// first, since the appended columns take it from the table's style.
TEST_F(TableLayoutTest, ARowWithMoreCellsAppendsColumnsThatTakeTheTableFont) {
    const Font font = Font::system(15);
    table->setStyle(Style({.font = font}));
    table->setColumnsStyle({TableColumnStyle({.width = 50})});
    table->addCellRow({box(10, 10), box(10, 10), box(10, 10)});
    ASSERT_EQ(table->columnsStyle().size(), 3u);
    EXPECT_EQ(table->columnsStyle()[1].style.font, font);
    EXPECT_EQ(table->columnsStyle()[2].style.font, font);
}

// A single foreign subview is enough: rows() turns empty although the row was added before it, and
// look-ups by index find nothing.
TEST_F(TableLayoutTest, ASubviewThatIsNotARowEmptiesTheRows) {
    table->addCellRow({box(10, 10)});
    table->addSubview(std::make_shared<View>());
    EXPECT_TRUE(table->rows().empty());
    EXPECT_FALSE(table->rowAt(0));
}

// Checks both ends, -1 and the count itself, for rows and for cells; the answer is empty and not
// an error.
TEST_F(TableLayoutTest, LookUpsOutOfRangeAnswerNothing) {
    table->addCellRow({box(10, 10)});
    EXPECT_FALSE(table->rowAt(-1));
    EXPECT_FALSE(table->rowAt(1));
    EXPECT_TRUE(table->cellAt(0, 0));
    EXPECT_FALSE(table->cellAt(0, 1));
    EXPECT_FALSE(table->cellAt(0, -1));
}

// The height comes from a fixed height if there is one, otherwise from the tallest cell, raised to
// the minimum: cells of 12 under a minimum of 20 give 20, cells of 26 give 26.
TEST_F(TableLayoutTest, RowHeightsTable) {
    struct Case {
        const char* name;
        // The test asks for row 0, which counts as odd, so the odd style is the one looked at
        // before the row style.
        std::optional<TableRowStyle> row, odd;
        double cell;
        double expected;
    };
    const Case cases[] = {
        {"a fixed height wins over the cells", TableRowStyle{.height = 30}, {}, 50, 30},
        {"a minimum over small cells", TableRowStyle{.minHeight = 20}, {}, 12, 20},
        {"the tallest cell", TableRowStyle{.minHeight = 20}, {}, 26, 26},
        {"the odd style first", TableRowStyle{.height = 30}, TableRowStyle{.height = 18}, 50, 18},
        {"no styles: the cells", {}, {}, 14, 14},
    };
    for (const auto& c : cases) {
        // A new table for each case, so no row or style is left over from the case before.
        auto t = std::make_shared<TableView>();
        t->setRowStyle(c.row);
        t->setOddRowStyle(c.odd);
        // The second cell is half as high, so a height taken from the last cell or from an average
        // would fail.
        t->addCellRow({box(10, c.cell), box(10, c.cell / 2)});
        EXPECT_EQ(t->rowHeight(0, *t->rowAt(0)), c.expected) << c.name;
    }
}

// The same numbers as in the width passes: 300 - 60 - 100 - 50 leaves 90, the second column stops
// at 70 after taking 20, and the first ends at 100 + 70 = 170.
TEST_F(TableLayoutTest, AutomaticColumnsShareTheContentWidth) {
    table->setColumnsStyle(
        {TableColumnStyle(), TableColumnStyle({.maxWidth = 70}), TableColumnStyle({.width = 60})});
    table->addCellRow({box(100, 10), box(50, 10), box(10, 10)});
    // Setting the size lays the table out by itself, so the widths are read without a refresh or a
    // frame.
    table->setFrameSize({300, table->frame().height()});
    EXPECT_EQ(table->columnsStyle()[0]._width, 170);
    EXPECT_EQ(table->columnsStyle()[1]._width, 70);
    EXPECT_EQ(table->columnsStyle()[2]._width, 60);
    // The rows span the content width; the cells sit at their columns' left ends.
    EXPECT_EQ(table->rowAt(0)->frame().width(), 300);
    // Cell frames are relative to the row: the second cell starts after 170, the third after 170 +
    // 70 = 240.
    EXPECT_EQ(table->cellAt(0, 1)->view()->frame().x(), 170);
    EXPECT_EQ(table->cellAt(0, 2)->view()->frame().x(), 240);
}

// Each column is as wide as its widest cell, 40 and 60, and each row as high as its tallest, 20
// and 30. The second row therefore starts at y 20, as y grows downwards here.
TEST_F(TableLayoutTest, SizeToFitWithoutAWidthSumsTheColumnsAndRows) {
    table->addCellRow({box(40, 20), box(60, 10)});
    table->addCellRow({box(10, 30), box(10, 5)});
    EXPECT_EQ(table->sizeToFit(), (Size{100, 50}));
    EXPECT_EQ(table->rowAt(1)->frame(), (Rect{0, 20, 100, 30}));
}

TEST_F(TableLayoutTest, TheTableEdgePadsEveryRow) {
    // The edge reads top, right, bottom, left. The row starts at (3, 5) and is 200 - 7 - 3 = 190
    // wide; the table is 5 + 20 + 9 = 34 high.
    table->setStyle(Style({.edge = Style::Edge{5, 7, 9, 3}}));
    table->setFrame({0, 0, 200, 0});
    table->addCellRow({box(40, 20)});
    table->refreshNow();
    EXPECT_EQ(table->rowAt(0)->frame(), (Rect{3, 5, 190, 20}));
    EXPECT_EQ(table->frame().height(), 34);
}

TEST_F(TableLayoutTest, CellFramesFollowAlignmentInsetsAndLimits) {
    // Top 2, right 8, bottom 2, left 4. The unequal sides show which inset a frame was computed
    // from.
    const Style::Edge edge{2, 8, 2, 4};
    table->setColumnsStyle(
        {TableColumnStyle({.width = 100, .alignment = TextAlignment::right, .edge = edge}),
         TableColumnStyle({.width = 100, .alignment = TextAlignment::center, .edge = edge}),
         TableColumnStyle({.width = 100, .edge = edge})});
    table->setRowStyle(TableRowStyle{.height = 30});
    auto tall = box(20, 40);
    auto filling = TableCell::initWithView(std::make_shared<View>(Rect{0, 0, 5, 5}));
    // Without a fixed size the cell takes the room between the insets, 100 - 4 - 8 = 88 by 30 - 2
    // - 2 = 26, and not the 5 by 5 of its view.
    filling->fixedWidth.reset();
    filling->fixedHeight.reset();
    table->addCellRow({box(20, 10), tall, filling});
    table->setFrameSize({300, 0});
    EXPECT_EQ(table->cellAt(0, 0)->view()->frame(), (Rect{72, 10, 20, 10}));  // right: 100-20-8
    // The x is centred on the whole column, 100 + (100 - 20) / 2 = 140. Centring between the
    // insets would give 138.
    EXPECT_EQ(table->cellAt(0, 1)->view()->frame(), (Rect{140, 2, 20, 26}));  // cut to 30-4
    EXPECT_EQ(table->cellAt(0, 2)->view()->frame(), (Rect{204, 2, 88, 26}));  // fills the column
}

// The cell's view stays as wide as the text although the column offers 400.
TEST_F(TableLayoutTest, ATextCellIsNeverWiderThanItsText) {
    table->setColumnsStyle({TableColumnStyle({.width = 400})});
    table->addRow({"short"});
    table->setFrameSize({400, 0});
    const auto cell = table->cellAt(0, 0);
    // Measured without limits, which gives the natural size of the text to compare with.
    const Size text = cell->measure(std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(cell->view()->frame().width(), text.width);
    // Keeps the check above from passing merely because the measured text is as wide as the
    // column.
    EXPECT_LT(text.width, 100);
}

// Index 0 counts as odd, so rows 0 and 2 share a background and row 1 has the other.
TEST_F(TableLayoutTest, RowsTakeOddAndEvenBackgroundsAndBorders) {
    const Color odd{1, 1, 1, 1}, even{0.9, 0.9, 0.9, 1};
    table->setOddRowStyle(TableRowStyle{.background = odd});
    table->setEvenRowStyle(TableRowStyle{.background = even});
    // The odd and even styles set no border, so the border is taken from the row style: the styles
    // are combined property by property, and one does not replace the other as a whole.
    table->setRowStyle(TableRowStyle{.border = Style::Border{1, even}});
    for (int i = 0; i < 3; ++i) table->addCellRow({box(10, 10)});
    table->refreshNow();
    EXPECT_EQ(table->rowAt(0)->backgroundColor(), odd);
    EXPECT_EQ(table->rowAt(1)->backgroundColor(), even);
    EXPECT_EQ(table->rowAt(2)->backgroundColor(), odd);
    EXPECT_EQ(table->rowAt(1)->border(), (Style::Border{1, even}));
}

TEST_F(TableLayoutTest, StyleChangesInOneTurnCostOneLayoutAtTheNextFrame) {
    const Font font = Font::system(17);
    auto counting = std::make_shared<CountingTable>();
    counting->setColumnsStyle({TableColumnStyle()});
    counting->addRow({"text"});
    // Runs the refresh that the set-up has scheduled, so the count below starts from a table with
    // nothing pending.
    clock.clock.fireFrame();
    counting->refreshes = 0;
    counting->setStyle(Style({.font = font}));
    counting->setRowStyle(TableRowStyle{.minHeight = 40});
    // An empty odd style still counts as a change, but it must not hide the minimum of 40 from the
    // row style, which row 0 is checked for below.
    counting->setOddRowStyle(TableRowStyle{});
    // Until the frame, the new table font has not reached the column and no refresh has run.
    EXPECT_FALSE(counting->columnsStyle()[0].style.font);
    EXPECT_EQ(counting->refreshes, 0);
    clock.clock.fireFrame();
    EXPECT_EQ(counting->columnsStyle()[0].style.font, font);
    EXPECT_EQ(counting->rowAt(0)->frame().height(), 40);
    EXPECT_EQ(counting->refreshes, 1);
    // A second frame with nothing changed must not refresh again, so the request was used up by
    // the first.
    clock.clock.fireFrame();
    EXPECT_EQ(counting->refreshes, 1);
}

// Unlike a later change of the table style, which waits for the frame, columns set after the font
// have it at once. A column with a font of its own keeps it.
TEST_F(TableLayoutTest, ColumnsStyleTakesTheTableFontAtOnce) {
    const Font font = Font::system(17);
    table->setStyle(Style({.font = font}));
    table->setColumnsStyle({TableColumnStyle(), TableColumnStyle({.font = Font::system(9)})});
    EXPECT_EQ(table->columnsStyle()[0].style.font, font);
    EXPECT_EQ(table->columnsStyle()[1].style.font, Font::system(9));
}

TEST_F(TableLayoutTest, EverySizeChangeLaysTheTableOutAtOnce) {
    table->addCellRow({box(10, 10), box(10, 10)});
    // Shrinks and grows again, so widths left over from the last layout would show. Both columns
    // measure 10, so at 80 each gains (80 - 20) / 2 = 30 and ends at 40, half the width.
    for (const double width : {200.0, 80.0, 300.0}) {
        table->setFrameSize({width, 500});
        EXPECT_EQ(table->rowAt(0)->frame().width(), width);
        EXPECT_EQ(table->columnsStyle()[0]._width, width / 2);
        // The 500 passed as height is replaced by the height of the one row.
        EXPECT_EQ(table->frame().height(), 10);
    }
}

// Later rows change the widths of earlier ones. With the first row alone the columns measure 30
// and 20 (its minimum) and share 300 as 155 and 145; with all five they measure 120 and 60 and get
// 180 and 120. The second cell of the first row therefore has to move from x 155 to 180.
TEST_F(TableLayoutTest, AppendedRowsEndLaidOutAsAFullRefreshWouldLayThemOut) {
    table->setFrameSize({300, 0});
    table->setColumnsStyle({TableColumnStyle(), TableColumnStyle({.minWidth = 20})});
    const double widths[] = {30, 80, 10, 120, 60};
    for (double w : widths) table->addCellRow({box(w, 10), box(w / 2, 12)});
    clock.clock.fireFrame();
    std::vector<Rect> appended;
    for (const auto& row : table->rows()) {
        for (const auto& cell : row->cells()) appended.push_back(cell->view()->frame());
        appended.push_back(row->frame());
    }
    // Lays out every row afresh; the frames must equal those reached by appending, exactly and in
    // the same order.
    table->refreshNow();
    std::vector<Rect> full;
    for (const auto& row : table->rows()) {
        for (const auto& cell : row->cells()) full.push_back(cell->view()->frame());
        full.push_back(row->frame());
    }
    EXPECT_EQ(appended, full);
    // Five rows, each as high as its second cell: 5 * 12 = 60.
    EXPECT_EQ(table->frame().height(), 60);
}

TEST_F(TableLayoutTest, WidthsThatDifferByRoundingErrorsLayNoEarlierRowOutAgain) {
    // Three automatic columns shared out over a table without width: these widths leave
    // rounding errors that differ with the order of the sums, and they are no change.
    auto counting = std::make_shared<CountingTable>();
    counting->setColumnsStyle({TableColumnStyle(), TableColumnStyle(), TableColumnStyle()});
    const double widths[][3] = {{61, 120, 31}, {79, 92, 28},  {76, 127, 28}, {72, 45, 28},
                                {63, 204, 31}, {52, 105, 31}, {61, 110, 28}, {66, 246, 28},
                                {77, 187, 31}, {67, 163, 31}, {60, 102, 31}, {66, 244, 31}};
    counting->addCellRow({box(61, 18), box(120, 18), box(31, 18)});
    // Taken after the first row, so only layouts caused by the further rows would change the
    // count.
    const int first = counting->layouts;
    for (const auto& w : widths)
        counting->addCellRow({box(w[0], 18), box(w[1], 18), box(w[2], 18)});
    EXPECT_EQ(counting->layouts, first);
    // The table has no width, so shrinking takes the measured widths off again down to 0, give or
    // take the rounding.
    for (const auto& column : counting->columnsStyle()) EXPECT_NEAR(column._width, 0, 1e-9);
}

// The height is read without a refresh or frame after the removal: only the edges are left, 2 + 3
// = 5.
TEST_F(TableLayoutTest, RemoveAllRowsEmptiesTheTable) {
    table->setStyle(Style({.edge = Style::Edge{2, 0, 3, 0}}));
    table->addCellRow({box(10, 10)});
    table->removeAllRows();
    EXPECT_TRUE(table->rows().empty());
    EXPECT_EQ(table->frame().height(), 5);
}

}  // namespace
}  // namespace gm::widgets
