// SPDX-License-Identifier: MIT
// A refresh that looks the cards near the view up in a frame index must act on the cards
// exactly as the walk over every card does: same cards shown, hidden, displayed, preloaded and
// unloaded, in the same order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "thumbnails/display_scheduler.h"

namespace gm::thumbnails {
namespace {

using platform::Rect;
using CallLog = std::vector<std::string>;

// Stands in for a real card and turns each call that acts on it into one text line of the host's
// log. Because every card of a host writes to the same log, the order of actions across cards is
// kept as well as the actions themselves, so two runs can be compared as plain lists of strings.
class LoggedCard final : public DisplayCard {
  public:
    LoggedCard(int id, Rect frame, std::uint64_t cost, CallLog& log)
        : _id(id), _frame(frame), _cost(cost), _log(log) {}
    Rect frame() const override { return _frame; }
    bool isHidden() const override { return _hidden; }
    void setHidden(bool hidden) override {
        // Only a change of state leaves a line. Setting a hidden card hidden again is silent, so
        // two walks that differ just in such redundant calls still compare equal.
        if (hidden != _hidden) note(hidden ? "hide" : "show");
        _hidden = hidden;
    }
    std::uint64_t memoryCost() const override { return _cost; }
    void display(int priority) override { note("display", priority); }
    void preload(std::uint64_t priority) override {
        note("preload", static_cast<std::int64_t>(priority));
    }
    void unload() override { note("unload"); }

  private:
    // Writes the action, the card id and, when `arg` is not negative, the number. Card 4 displayed
    // with priority 0 gives "display 4 0", while its unload gives "unload 4"; the default of -1 is
    // what keeps the number out.
    void note(const char* what, std::int64_t arg = -1) {
        std::string line = std::string(what) + " " + std::to_string(_id);
        if (arg >= 0) line += " " + std::to_string(arg);
        _log.push_back(line);
    }

    int _id;
    Rect _frame;
    std::uint64_t _cost;
    // Cards start hidden, so the first time one comes into view a "show" line is logged.
    bool _hidden = true;
    // Refers to the log owned by the host, which therefore has to outlive the card's last call.
    CallLog& _log;
};

// Supplies the scheduler with cards, view and limits from plain public fields, which a test
// changes between refreshes. The same frames can be served with or without a frame index, and that
// is the one difference between the two runs being compared.
class WalkHost final : public DisplayHost {
  public:
    WalkHost(const std::vector<Rect>& frames, bool indexed) : _indexed(indexed) {
        for (const Rect& frame : frames) append(frame);
        // Without an index `_index` stays null, and so does `frameIndex()`.
        if (!_indexed) return;
        auto index = std::make_shared<CardFrameIndex>();
        // Cards are added under their position in the list. One refused frame leaves the
        // constructor before `_index` is set, so a partly filled index is never handed out.
        for (std::size_t i = 0; i < frames.size(); ++i)
            if (!index->add(i, frames[i])) return;
        _index = std::move(index);
    }
    // Cards appended after the index was made are not placed yet.
    void append(Rect frame) {
        // The id is the card's position in the list, so a log line names the same card in both
        // runs. Each card costs 10 bytes, which makes a budget of 400 worth forty cards.
        const int id = static_cast<int>(_cards.size());
        _cards.push_back(std::make_shared<LoggedCard>(id, frame, 10, log));
    }
    // Each call copies the list of pointers, so a list obtained earlier does not grow when
    // `append` is called later; the cards themselves are shared.
    std::shared_ptr<const std::vector<DisplayCardPtr>> displayCards() const override {
        return std::make_shared<const std::vector<DisplayCardPtr>>(_cards);
    }
    Rect visibleRect() const override { return Rect(0, top, 300, 500); }
    platform::Size boundsSize() const override { return {300, documentHeight()}; }
    double documentHeight() const override { return height; }
    double averageWorkTime() const override { return workTime; }
    std::uint64_t memoryBudget() const override { return budget; }
    std::shared_ptr<const CardFrameIndex> frameIndex() const override { return _index; }

    bool hasIndex() const { return _index != nullptr; }

    // Declared before `_cards`, so it is destroyed after the host's own card pointers are
    // released.
    CallLog log;
    double top = 0;
    double height = 0;
    double workTime = 0;
    std::uint64_t budget = UINT64_MAX;

  private:
    bool _indexed;
    std::vector<DisplayCardPtr> _cards;
    std::shared_ptr<const CardFrameIndex> _index;
};

// Rows of three cards, each row as tall as `rowHeight` gives for its number; some cards of
// no aspect get the zero frame.
std::vector<Rect> rows(int count, double (*rowHeight)(int), bool withUnplaced) {
    // Card i belongs to row i / 3. With `withUnplaced`, cards 3, 10, 17 and so on get the zero
    // frame but still use up their slot, so the cards after them stay in their usual columns.
    std::vector<Rect> out;
    double y = 0;
    for (int i = 0; i < count; ++i) {
        const int row = i / 3;
        const double h = rowHeight(row);
        if (withUnplaced && i % 7 == 3)
            out.push_back(Rect());
        else
            out.push_back(Rect(100.0 * (i % 3), y, 100, h));
        // The top moves down only after the third slot, which gives a row one shared top. With
        // even rows of 100 the rows start at 0, 110, 220, and 600 cards end at 21990.
        if (i % 3 == 2) y += h + 10;
    }
    return out;
}

double evenRows(int) {
    return 100;
}
// Gives repeatable heights from 60 to 209: rows 0 to 5 are 60, 97, 134, 171, 208 and 95 tall.
double unevenRows(int row) {
    return 60 + (row * 37) % 150;
}

// Two columns that grow at different rates, so document order jumps up and down the page.
std::vector<Rect> columns(int count) {
    // Each card goes into the shorter column, the left one on a tie. Cards 0 to 3 start at 0, 0,
    // 90 and 143; card 3 ends at 262, above the end of card 2 at 276, and such a step back up
    // makes the index refuse the frames.
    std::vector<Rect> out;
    double left = 0, right = 0;
    for (int i = 0; i < count; ++i) {
        const double h = 80 + (i * 53) % 120;
        double& column = left <= right ? left : right;
        // `column` is a reference to one of the two running heights, so comparing addresses tells
        // which column was picked. The frame has to be made before the height is advanced.
        out.push_back(Rect(&column == &left ? 0 : 150, column, 150, h));
        column += h + 10;
    }
    return out;
}

// The state of the host for one refresh. The cases fill it by position, so a new field belongs at
// the end: {4000, 0, UINT64_MAX, 0.05, 40} scrolls to 4000 with no work time and no budget limit,
// waits 0.05 seconds and appends forty cards.
struct WalkStep {
    double top;
    double workTime = 0;
    std::uint64_t budget = UINT64_MAX;
    // Seconds to let pass after the refresh: below the loading delay, the next refresh
    // supersedes the pending preloads and unloads.
    double wait = 1;
    // These cards are added before the refresh with the zero frame, and lie beyond the positions
    // the index knows.
    int appended = 0;
};

struct WalkCase {
    const char* name;
    std::vector<Rect> frames;
    // Whether the index takes all the frames. When false, the run that asks for an index must end
    // up with none.
    bool indexUsable;
    std::vector<WalkStep> steps;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const WalkCase& c, std::ostream* os) {
    *os << c.name;
}

// The cases vary one influence at a time: scroll direction, row height and work time, memory
// budget, jumps with short waits, cards without a place, and a layout no index can hold. Steps run
// in sequence on one scheduler, so the cards left shown by one step are part of what the next one
// tests.
std::vector<WalkCase> walkCases() {
    return {
        {"ScrollDown", rows(600, evenRows, false), true,
         {{0}, {1500}, {4000}, {9000}, {19000}, {21000}}},
        {"ScrollUp", rows(600, evenRows, false), true,
         {{21000}, {18000}, {12500}, {6000}, {0}}},
        {"UnevenRowsAndSlowWorks", rows(600, unevenRows, false), true,
         {{0, 0.06}, {3000, 0.2}, {9000, 0.6}, {7000, 0.2}, {20000, 0.0}, {500, 0.06}}},
        {"BudgetCut", rows(600, evenRows, false), true,
         {{0, 0, 400}, {2500, 0, 400}, {5000, 0, 900}, {1000, 0, 250}, {1000, 0, 2000}}},
        {"ShownCardsFarOutsideTheBands", rows(600, evenRows, false), true,
         {{0, 0, UINT64_MAX, 0.05},
          {20000, 0, UINT64_MAX, 0.05},
          {0, 0, UINT64_MAX, 0.02},
          {10000, 0, UINT64_MAX, 1},
          {0}}},
        {"UnplacedCards", rows(600, unevenRows, true), true,
         {{0}, {4000, 0, UINT64_MAX, 0.05, 40}, {8000, 0, UINT64_MAX, 1, 5}, {0}}},
        {"MasonryColumns", columns(400), false, {{0}, {5000}, {12000}, {3000}, {0}}},
    };
}

CallLog runSteps(const WalkCase& c, bool indexed) {
    // Created before the host and the scheduler so that it is still in place while they are
    // destroyed.
    platform::ManualClockScope clock;
    WalkHost host(c.frames, indexed);
    // Without this check a refused index would go unnoticed, and the test would compare two full
    // walks.
    EXPECT_EQ(host.hasIndex(), indexed && c.indexUsable);
    double bottom = 0;
    // The maximum over all cards is needed because the last card need not end lowest, as in the
    // two-column case.
    for (const Rect& frame : c.frames) bottom = std::max(bottom, frame.maxY());
    host.height = bottom;
    DisplayScheduler scheduler(host);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const WalkStep& step = c.steps[i];
        for (int n = 0; n < step.appended; ++n) host.append(Rect());
        host.top = step.top;
        host.workTime = step.workTime;
        host.budget = step.budget;
        // A marker before each refresh ties the actions to their step; an action that slips into
        // the next step makes the logs differ even if the order of the actions is the same.
        host.log.push_back("refresh " + std::to_string(i));
        scheduler.refreshDisplay();
        clock.clock.advance(step.wait);
    }
    return host.log;
}

class DisplayWalkTest : public ::testing::TestWithParam<WalkCase> {};

TEST_P(DisplayWalkTest, IndexedRefreshActsLikeTheFullWalk) {
    const WalkCase& c = GetParam();
    const CallLog full = runSteps(c, false);
    const CallLog indexed = runSteps(c, true);
    // The log holds one marker per step even when no card is touched, so a greater size proves
    // that cards were acted on and that the comparison is not between two idle runs.
    ASSERT_GT(full.size(), c.steps.size());
    EXPECT_EQ(indexed, full);
}

// The case name becomes part of the test name, so it has to be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, DisplayWalkTest, ::testing::ValuesIn(walkCases()),
                         [](const auto& param) { return std::string(param.param.name); });

struct IndexCase {
    const char* name;
    std::vector<Rect> frames;
    bool usable;
};

// The index takes only frames whose edges never go up the page; equal rows and zero frames
// are fine, a taller card ending below the next row's top is not.
TEST(CardFrameIndexTest, AcceptsFramesInPageOrderOnly) {
    const IndexCase cases[] = {
        {"row then row", {Rect(0, 0, 10, 10), Rect(10, 0, 10, 10), Rect(0, 20, 10, 10)}, true},
        {"zero frames between", {Rect(0, 0, 10, 10), Rect(), Rect(0, 20, 10, 10)}, true},
        {"top goes up", {Rect(0, 20, 10, 10), Rect(0, 0, 10, 10)}, false},
        {"bottom goes up", {Rect(0, 0, 10, 30), Rect(10, 5, 10, 10)}, false},
        {"not a number", {Rect(0, 0, 10, 10), Rect(0, std::nan(""), 10, 10)}, false},
    };
    for (const IndexCase& c : cases) {
        CardFrameIndex index;
        bool usable = true;
        // Stops at the first refused frame, so `usable` ends as true only if every frame was
        // taken.
        for (std::size_t i = 0; i < c.frames.size() && usable; ++i)
            usable = index.add(i, c.frames[i]);
        EXPECT_EQ(usable, c.usable) << c.name;
    }
}

// Card i covers 100i to 100i + 90. Results are half-open ranges of positions: for 250 to 450, card
// 2 ends at 290 and card 4 starts at 400, which gives (2, 5).
TEST(CardFrameIndexTest, SpanKeepsEveryCardThatMayMeetIt) {
    CardFrameIndex index;
    for (std::size_t i = 0; i < 10; ++i)
        ASSERT_TRUE(index.add(i, Rect(0, 100.0 * static_cast<double>(i), 10, 90)));
    using Span = std::pair<std::size_t, std::size_t>;
    EXPECT_EQ(index.spanning(250, 450), Span(2, 5));
    // Edges touching the span are kept; the caller's exact test drops them.
    EXPECT_EQ(index.spanning(190, 300), Span(1, 4));
    EXPECT_EQ(index.spanning(-500, -10), Span(0, 0));
    EXPECT_EQ(index.spanning(2000, 3000), Span(10, 10));
    // A reversed span has to be empty, but where the empty range lies is left open, so only its
    // length is checked.
    EXPECT_EQ(index.spanning(300, 200).second - index.spanning(300, 200).first, 0u);
    EXPECT_EQ(index.spanning(std::nan(""), 200), Span(0, 0));
}

}  // namespace
}  // namespace gm::thumbnails
