// SPDX-License-Identifier: MIT
// Presses at the places of the widget kit's controls in a shown window reach those controls:
// each event enters at the window's surface and Qt routes it, as it does a user's.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/dispatch/timers.h"
#include "platform/windows/window.h"
#include "support/pointer_driver.h"
#include "widgets/button.h"
#include "widgets/button_group.h"
#include "widgets/input/input_view.h"
#include "widgets/slider_view.h"
#include "widgets/table/table_view.h"

namespace gm::widgets {
namespace {

using gm::testing::at;
using gm::testing::PointerDriver;
using platform::Point;
using platform::Rect;

struct Actions : ActionReceiver {
    std::vector<std::string> names;
    void performAction(const Selector& selector, platform::View&) override {
        names.push_back(selector.name);
    }
};

struct Clicks : TableViewDelegate {
    std::vector<std::string> calls;
    bool shouldSelectRow(TableView&, int, TableRow&) override { return true; }
    void selectionChanged(TableView&, const TableView::RowList&) override {}
    void rowClicked(TableView&, int index, TableRow&) override {
        calls.push_back("click " + std::to_string(index));
    }
    void rowDoubleClicked(TableView&, int index, TableRow&) override {
        calls.push_back("double " + std::to_string(index));
    }
};

class PointerControlsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window->setContentView(content);
        window->makeKeyAndOrderFront();
        PointerDriver::settle();
    }
    void TearDown() override { window->close(); }

    // A table of `names` rows, 20 points high, at the top of the window.
    std::shared_ptr<TableView> addTable(const std::vector<std::string>& names) {
        auto table = std::make_shared<TableView>(Rect{10, 200, 200, 0});
        table->setRowStyle(TableRowStyle{.height = 20});
        for (const auto& name : names) table->addRow({name});
        content->addSubview(table);
        clock.clock.fireFrame();
        return table;
    }
    // The middle of row `index` of a table whose view is not flipped.
    Point rowMiddle(const TableView& table, int index) const {
        const Rect row = table.rowAt(index)->frame();
        return {row.minX() + 50, row.midY()};
    }

    platform::ManualClockScope clock;
    std::shared_ptr<platform::Window> window =
        std::make_shared<platform::Window>(Rect{100, 100, 400, 300});
    std::shared_ptr<platform::View> content =
        std::make_shared<platform::View>(Rect{0, 0, 400, 300});
    std::shared_ptr<Actions> actions = std::make_shared<Actions>();
    PointerDriver pointer;
};

TEST_F(PointerControlsTest, AClickOnAButtonSendsItsAction) {
    auto button = Button::makeWithTarget({}, std::string("Go"), std::nullopt, Selector{"go:"},
                                         actions, std::nullopt);
    button->setFrameOrigin({20, 20});
    content->addSubview(button);
    pointer.click(at(*button));
    EXPECT_EQ(actions->names, std::vector<std::string>{"go:"});
}

// A panel whose Cancel button takes the panel away: the panel is the button's receiver and
// its last holder, as in the preferences' editors.
struct ClosingPanel : platform::View, ActionReceiver {
    using View::View;
    void performAction(const Selector&, platform::View&) override { removeFromSuperview(); }
};

// What a button's click callback saw of the button and its panel.
struct ClickProbe {
    std::weak_ptr<platform::View> button, panel;
    int calls = 0;
    bool buttonAlive = false, panelAlive = false;
};

// The action goes to the panel, which removes itself and so drops its button: both live until
// the click is over (the callback still runs on a live button), and go afterwards.
TEST_F(PointerControlsTest, AButtonWhoseActionRemovesItsPanelLivesUntilItsClickIsDone) {
    static ClickProbe probe;
    probe = {};
    auto panel = std::make_shared<ClosingPanel>(Rect{20, 20, 200, 100});
    auto cancel = Button::makeWithTarget({}, std::string("Cancel"), std::nullopt,
                                         Selector{"cancel:"}, {}, std::nullopt);
    cancel->setFrameOrigin({10, 10});
    cancel->onClick = [] {
        ++probe.calls;
        probe.buttonAlive = !probe.button.expired();
        probe.panelAlive = !probe.panel.expired();
    };
    panel->addSubview(cancel);
    content->addSubview(panel);
    probe.button = cancel;
    probe.panel = panel;
    const auto spot = at(*cancel);
    cancel.reset();
    panel.reset();
    pointer.click(spot);
    EXPECT_EQ(probe.calls, 1);
    EXPECT_TRUE(probe.buttonAlive);
    EXPECT_TRUE(probe.panelAlive);
    PointerDriver::settle();
    EXPECT_TRUE(probe.button.expired());
    EXPECT_TRUE(probe.panel.expired());
}

TEST_F(PointerControlsTest, AClickOnAButtonGroupItemSelectsIt) {
    auto group = std::make_shared<ButtonGroup>(Rect{20, 20, 0, 0});
    for (const char* title : {"One", "Two", "Three"}) group->addItem({}, title);
    group->sizeToFit();
    group->target = actions;
    group->selector = Selector{"pick:"};
    content->addSubview(group);
    const Rect third = group->items()[2]->frame();
    pointer.click(at(*group, Point{third.midX(), third.midY()}));
    EXPECT_EQ(group->selectedIndex(), 2);
    EXPECT_EQ(actions->names, std::vector<std::string>{"pick:"});
}

// While the button is held, the pointer passing over another item gives it no hover look, also
// when the window system reports those moves without the held button (as an X server driven by
// XTest does): the pressed item keeps its pressed look, and plain moves hover items again after
// the release.
TEST_F(PointerControlsTest, AButtonGroupHoversNoOtherItemDuringAPress) {
    using gm::testing::MouseButton;
    auto group = std::make_shared<ButtonGroup>(Rect{20, 20, 0, 0});
    for (const char* title : {"One", "Two", "Three"}) group->addItem({}, title);
    group->sizeToFit();
    content->addSubview(group);
    const auto middle = [&](std::size_t i) {
        const Rect item = group->items()[i]->frame();
        return at(*group, Point{item.midX(), item.midY()});
    };
    const auto background = [&](std::size_t i) { return group->items()[i]->backgroundColor(); };
    const auto plain = ButtonGroup::defaultItemStyle().background;
    const auto hover = ButtonGroup::defaultHoverStyle().background;
    const auto pressed = ButtonGroup::defaultActiveStyle().background;
    const auto selected = ButtonGroup::defaultSelectedStyle().background;
    // From outside the group: a move to where the pointer already is reaches nobody.
    pointer.move(at(*content, Point{5, 5}));
    pointer.move(middle(2));
    EXPECT_EQ(background(2), hover);
    pointer.press(middle(2));
    EXPECT_EQ(background(2), pressed);
    struct Pass {
        std::size_t over;
        std::optional<MouseButton> reported;
        const char* name;
    };
    for (const Pass& pass : {Pass{1, MouseButton::left, "over another item"},
                             Pass{0, MouseButton::left, "over the selected item"},
                             Pass{2, std::nullopt, "back, reported without the button"},
                             Pass{1, std::nullopt, "over another, reported without the button"}}) {
        SCOPED_TRACE(pass.name);
        pointer.move(middle(pass.over), pass.reported);
        EXPECT_EQ(background(1), plain);
        EXPECT_EQ(background(0), selected);
        EXPECT_EQ(background(2), pressed);
    }
    pointer.release(middle(1));
    EXPECT_EQ(group->selectedIndex(), 1);
    EXPECT_EQ(background(2), plain);
    pointer.move(middle(0));
    EXPECT_EQ(background(0), hover);
}

// A click on the track puts the knob where it was clicked, whatever the range (the memory
// slider has a handful of stops, the thumbnail slider a hundred); the knob then drags.
TEST_F(PointerControlsTest, AClickOnASliderTrackMovesTheKnobThereAndADragOfItsKnobMovesIt) {
    for (const double max : {100.0, 4.0}) {
        SCOPED_TRACE(max);
        double reported = -1;
        auto slider = SliderView::make(
            "", {}, [&](platform::Slider& s) { reported = s.doubleValue(); }, Rect{20, 20, 300, 60},
            0, max, 0);
        content->addSubview(slider);
        const auto& knobBar = *slider->slider();
        const Rect track = knobBar.bounds();
        pointer.click(at(knobBar, Point{track.minX() + track.width() * 0.75, track.midY()}));
        EXPECT_NEAR(slider->value(), 0.75 * max, 0.05 * max);
        EXPECT_EQ(reported, slider->value());
        pointer.drag(at(knobBar, Point{track.minX() + track.width() * 0.75, track.midY()}),
                     at(knobBar, Point{track.minX() + track.width() * 0.25, track.midY()}));
        EXPECT_NEAR(slider->value(), 0.25 * max, 0.05 * max);
        EXPECT_EQ(reported, slider->value());
        slider->removeFromSuperview();
    }
}

TEST_F(PointerControlsTest, AClickOnATableRowSelectsItAndReportsTheClick) {
    auto table = addTable({"a", "b", "c"});
    auto delegate = std::make_shared<Clicks>();
    table->setSelectable(true);
    table->setTableDelegate(delegate);
    pointer.click(at(*table, rowMiddle(*table, 1)));
    EXPECT_EQ(table->selectedIndexes(), std::vector<int>{1});
    clock.clock.advance(0.2);
    EXPECT_EQ(delegate->calls, std::vector<std::string>{"click 1"});
    pointer.doubleClick(at(*table, rowMiddle(*table, 2)));
    EXPECT_EQ(delegate->calls.back(), "double 2");
}

// The rows were rebuilt between the release and the click's delay: the click belongs to the
// row it was made on, which is gone, not to the new row at its index.
TEST_F(PointerControlsTest, APendingClickOnARowThatWasReplacedIsNotReportedForItsSuccessor) {
    auto table = addTable({"a", "b", "c"});
    auto delegate = std::make_shared<Clicks>();
    table->setTableDelegate(delegate);
    pointer.click(at(*table, rowMiddle(*table, 1)));
    table->removeAllRows();
    for (const char* name : {"x", "y", "z"}) table->addRow({name});
    clock.clock.advance(0.2);
    EXPECT_EQ(delegate->calls, std::vector<std::string>{});
}

// A table that neither selects nor reports clicks lets the view around it have the press and
// the release, as a panel dragged by its table needs.
TEST_F(PointerControlsTest, APassiveTableLeavesPressAndReleaseToItsSuperview) {
    struct Panel : platform::View {
        using View::View;
        std::vector<std::string> seen;
        void mouseDown(const platform::Event&) override { seen.push_back("down"); }
        void mouseDragged(const platform::Event&) override { seen.push_back("drag"); }
        void mouseUp(const platform::Event&) override { seen.push_back("up"); }
    };
    auto panel = std::make_shared<Panel>(Rect{10, 10, 300, 250});
    content->addSubview(panel);
    auto table = std::make_shared<TableView>(Rect{0, 100, 200, 0});
    table->setRowStyle(TableRowStyle{.height = 20});
    table->addRow({"only"});
    panel->addSubview(table);
    clock.clock.fireFrame();
    const auto start = at(*table, rowMiddle(*table, 0));
    pointer.drag(start, {start.surface, start.x + 30, start.y + 10}, 2);
    EXPECT_EQ(panel->seen, (std::vector<std::string>{"down", "drag", "drag", "up"}));
}

// A click in a one-line input gives it the keyboard: what is typed next lands in it.
TEST_F(PointerControlsTest, AClickInATextInputFocusesItAndTypingFillsIt) {
    auto script = InputView::make(Rect{20, 20, 300, 100});
    script->setSingleLine(false);
    script->setEditable(true);
    auto name = InputView::make(Rect{20, 150, 300, 24});
    content->addSubview(script);
    content->addSubview(name);
    pointer.click(at(*script));
    ASSERT_TRUE(script->isFocused());
    pointer.click(at(*name));
    EXPECT_TRUE(name->isFocused());
    pointer.type("Abc");
    EXPECT_EQ(name->string(), "Abc");
    EXPECT_EQ(script->string(), "");
}

}  // namespace
}  // namespace gm::widgets
