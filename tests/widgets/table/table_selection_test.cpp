// SPDX-License-Identifier: MIT
// Selecting rows with the mouse and the click reports, timed on the manual clock.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dispatch/timers.h"
#include "platform/graphics/system_colors.h"
#include "widgets/table/table_view.h"

namespace gm::widgets {
namespace {

using platform::Event;
using platform::EventType;
using platform::ModifierFlags;

// Ten rows of 20 points end at y 200; mouse() relies on this to find a point below them.
constexpr int kRows = 10;
constexpr double kRowHeight = 20;

// Writes each call down as a short text, so a test can compare both the calls and their order. A
// change is logged with the size of the old selection, not the new one.
struct Recorder : TableViewDelegate {
    std::vector<std::string> calls;
    // The index to veto; -1 matches no row, so by default every press is allowed.
    int refuse = -1;
    bool shouldSelectRow(TableView&, int index, TableRow&) override {
        calls.push_back("should " + std::to_string(index));
        return index != refuse;
    }
    void selectionChanged(TableView&, const TableView::RowList& previous) override {
        calls.push_back("changed from " + std::to_string(previous.size()));
    }
    void rowClicked(TableView&, int index, TableRow&) override {
        calls.push_back("click " + std::to_string(index));
    }
    void rowDoubleClicked(TableView&, int index, TableRow&) override {
        calls.push_back("double " + std::to_string(index));
    }
};

class TableSelectionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        table->setFrame({0, 0, 200, 0});
        table->setRowStyle(TableRowStyle{.height = kRowHeight, .background = kPlain});
        for (int i = 0; i < kRows; ++i) table->addRow({"row " + std::to_string(i)});
        // Gives the rows their frames, without which a point could not be matched to a row.
        clock.clock.fireFrame();
        table->setSelectable(true);
        // Set last, so filling the table leaves nothing in the log.
        table->setTableDelegate(delegate);
    }

    Event mouse(EventType type, int row, int clicks = 1,
                ModifierFlags flags = ModifierFlags::none) const {
        Event event;
        event.type = type;
        event.clickCount = clicks;
        event.modifierFlags = flags;
        // The middle of the row, or below the last row for a negative index.
        const double y = row < 0 ? kRows * kRowHeight + 5 : (row + 0.5) * kRowHeight;
        // The point is computed in the table, row 3 at y 70, and converted to window coordinates,
        // which events carry.
        event.locationInWindow = table->convertPointToView({50, y}, nullptr);
        return event;
    }
    void press(int row, ModifierFlags flags = ModifierFlags::none, int clicks = 1) {
        table->mouseDown(mouse(EventType::leftMouseDown, row, clicks, flags));
    }
    void release(int row, int clicks = 1) {
        table->mouseUp(mouse(EventType::leftMouseUp, row, clicks));
    }
    // Sets the selection in the given order and then empties the log, so it holds only what the
    // test does afterwards.
    void select(std::vector<int> indexes) {
        TableView::RowList rows;
        for (int i : indexes) rows.push_back(table->rowAt(i));
        table->setSelecteds(rows);
        delegate->calls.clear();
    }

    // The background set in the row style, to which a row must return when it is no longer
    // selected.
    const Color kPlain{1, 1, 1, 1};
    // Declared before the table, so it exists before the table does and outlives it.
    platform::ManualClockScope clock;
    std::shared_ptr<TableView> table = std::make_shared<TableView>();
    std::shared_ptr<Recorder> delegate = std::make_shared<Recorder>();
};

// With 2 and 8 selected, Shift on 5 runs from the lowest, 2, up to 5 and drops 8; Shift on 0 runs
// from 0 up to 2. These ranges come out ascending, while Command keeps the order of selection and
// appends at the end.
TEST_F(TableSelectionTest, PressesTable) {
    struct Case {
        const char* name;
        std::vector<int> before;
        // A row of -1 presses below the last row.
        int row;
        ModifierFlags flags;
        std::vector<int> after;
    };
    const auto shift = ModifierFlags::shift, command = ModifierFlags::command;
    const Case cases[] = {
        {"a plain press selects the row alone", {2, 8}, 5, ModifierFlags::none, {5}},
        {"Shift runs from the lowest selected row", {2, 8}, 5, shift, {2, 3, 4, 5}},
        {"Shift above the lowest row", {2, 8}, 0, shift, {0, 1, 2}},
        {"Shift with nothing selected is a plain press", {}, 4, shift, {4}},
        {"Shift wins over Command", {3}, 5, shift | command, {3, 4, 5}},
        {"Command appends a row", {7, 2}, 5, command, {7, 2, 5}},
        {"Command removes a selected row", {7, 2, 5}, 2, command, {7, 5}},
        {"a press below the last row clears", {1, 2}, -1, ModifierFlags::none, {}},
    };
    for (const auto& c : cases) {
        select(c.before);
        press(c.row, c.flags);
        EXPECT_EQ(table->selectedIndexes(), c.after) << c.name;
        // The last call is the report of the change, also for a press that only clears. It names
        // the size of the selection before the press.
        EXPECT_EQ(delegate->calls.back(), "changed from " + std::to_string(c.before.size()))
            << c.name;
    }
}

// The press on row 4 has to restore row 3 as well as colour row 4; no frame is fired in between.
TEST_F(TableSelectionTest, SelectedRowsTakeTheSelectionColourAndGiveItBack) {
    press(3);
    EXPECT_EQ(table->rowAt(3)->backgroundColor(), platform::selectedContentBackgroundColor());
    press(4);
    EXPECT_EQ(table->rowAt(3)->backgroundColor(), kPlain);
    EXPECT_EQ(table->rowAt(4)->backgroundColor(), platform::selectedContentBackgroundColor());
}

// Command on the selected row 2 would remove it. After the veto it stays, and the log ends with
// the question.
TEST_F(TableSelectionTest, TheDelegateCanVetoAPressAndNothingIsReported) {
    select({2});
    delegate->refuse = 2;
    press(2, ModifierFlags::command);
    EXPECT_EQ(table->selectedIndexes(), std::vector<int>{2});
    EXPECT_EQ(delegate->calls, std::vector<std::string>{"should 2"});
}

// The selection is the same before and after, yet the change is reported; a delegate cannot take
// the report as proof of a difference.
TEST_F(TableSelectionTest, PressingTheOnlySelectedRowReportsTheSameSelectionAgain) {
    select({6});
    press(6);
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"should 6", "changed from 1"}));
}

TEST_F(TableSelectionTest, ASingleClickIsReportedAfterTheDelay) {
    press(3);
    release(3);
    // At 0.15 seconds the click is still held back, as a second one could follow; at 0.17 it has
    // been reported.
    clock.clock.advance(0.15);
    EXPECT_EQ(delegate->calls.back(), "changed from 0");
    clock.clock.advance(0.02);
    EXPECT_EQ(delegate->calls.back(), "click 3");
}

TEST_F(TableSelectionTest, ADoubleClickIsReportedAloneAndATripleClickAddsNothing) {
    press(3);
    release(3);
    clock.clock.advance(0.1);
    // Comes within the delay, so the pending single click is dropped. The log also shows that
    // presses with a click count of 2 or 3 neither ask the delegate nor change the selection.
    press(3, ModifierFlags::none, 2);
    release(3, 2);
    press(3, ModifierFlags::none, 3);
    release(3, 3);
    clock.clock.advance(1);
    EXPECT_EQ(delegate->calls,
              (std::vector<std::string>{"should 3", "changed from 0", "double 3"}));
}

// At 0.2 seconds the single click has already been reported and cannot be taken back, so the
// double click follows it.
TEST_F(TableSelectionTest, ASecondClickAfterTheDelayIsAClickAndADoubleClick) {
    release(3);
    clock.clock.advance(0.2);
    press(3, ModifierFlags::none, 2);
    release(3, 2);
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"click 3", "double 3"}));
}

// The press decides the selection and the release decides the click, so the two can name different
// rows.
TEST_F(TableSelectionTest, PressingOneRowAndReleasingOnAnotherClicksTheSecond) {
    press(1);
    release(2);
    clock.clock.advance(0.2);
    EXPECT_EQ(table->selectedIndexes(), std::vector<int>{1});
    EXPECT_EQ(delegate->calls.back(), "click 2");
}

// The click on row 8 is pending when the table shrinks to one row. The last call left is the
// report from removeAllRows, which comes even when nothing was selected.
TEST_F(TableSelectionTest, AClickWhoseRowWasReplacedMeanwhileIsDropped) {
    release(8);
    table->removeAllRows();
    table->addRow({"only row"});
    clock.clock.advance(0.2);
    EXPECT_EQ(delegate->calls.back(), "changed from 0");
}

TEST_F(TableSelectionTest, ShiftWithNoSelectedRowLeftInTheTableIsAPlainPress) {
    select({2});
    table->rowAt(2)->removeFromSuperview();  // taken out by other code than removeAllRows
    // Has the table take in that the row is gone; the Shift press then finds no selected row to
    // run from.
    table->refreshNow();
    press(5, ModifierFlags::shift);
    EXPECT_EQ(table->selectedIndexes(), std::vector<int>{5});
}

// The log holds the click alone: without selection the delegate is not even asked.
TEST_F(TableSelectionTest, AnUnselectableTableStillReportsClicks) {
    table->setSelectable(false);
    press(4);
    release(4);
    clock.clock.advance(0.2);
    EXPECT_TRUE(table->selectedIndexes().empty());
    EXPECT_EQ(delegate->calls, std::vector<std::string>{"click 4"});
}

TEST_F(TableSelectionTest, WithoutADelegateSelectionWorksAndNoClickIsReported) {
    table->setTableDelegate({});
    press(4);
    release(4);
    EXPECT_EQ(table->selectedIndexes(), std::vector<int>{4});
    // The release started nothing that a delegate set later could hear.
    table->setTableDelegate(delegate);
    clock.clock.advance(1);
    EXPECT_TRUE(delegate->calls.empty());
}

// The report still carries the two old rows, although the table is empty by then.
TEST_F(TableSelectionTest, RemovingAllRowsReportsTheOldSelection) {
    select({1, 2});
    table->removeAllRows();
    EXPECT_EQ(delegate->calls, std::vector<std::string>{"changed from 2"});
    EXPECT_TRUE(table->selectedIndexes().empty());
}

// The indexes come back as 6, 1, 4 and not sorted, so callers that need row order must sort them.
TEST_F(TableSelectionTest, SelectedIndexesKeepTheOrderOfSelection) {
    press(6);
    press(1, ModifierFlags::command);
    press(4, ModifierFlags::command);
    EXPECT_EQ(table->selectedIndexes(), (std::vector<int>{6, 1, 4}));
}

}  // namespace
}  // namespace gm::widgets
