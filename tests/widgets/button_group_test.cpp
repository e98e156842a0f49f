// SPDX-License-Identifier: MIT
// ButtonGroup: fitted and shared sizes, the selected look, and selection by the pointer.

#include <gtest/gtest.h>

#include "widget_test_support.h"
#include "widgets/button_group.h"

using namespace gm::widgets;
using gm::platform::EventType;
using gm::platform::Point;
using gm::platform::Rect;
using gm::platform::Size;
using gm::widgets::testing::mouseEvent;

namespace {

// Drives a ButtonGroup directly, with no window: the tests call its layout, selection and mouse
// methods and read back frames, colours and the selected index. They share threeItems, whose
// fitted group is 212 points wide, so the x positions 10, 100 and 200 used by the pointer tests
// fall in items 0, 1 and 2. Where actions matter, a recorder is the group's target and stores the
// index it reads from the sender while the action runs, which ties the reported selection to the
// group's state at that moment.
struct Recorder : ActionReceiver {
    std::vector<long> selections;
    void performAction(const Selector& selector, gm::platform::View& sender) override {
        EXPECT_EQ(selector.name, "pick");
        selections.push_back(static_cast<ButtonGroup&>(sender).selectedIndex());
    }
};

// A group of three items whose natural widths are 60, 80 and 70 points.
std::shared_ptr<ButtonGroup> threeItems() {
    // The 10 by 10 frame is only a starting value; sizeToFit below replaces its size.
    auto group = std::make_shared<ButtonGroup>(Rect{0, 0, 10, 10});
    for (const char* title : {"a", "b", "c"}) group->addItem({}, title);
    const double widths[] = {60, 80, 70};
    // The widths come from minSize, so the expected positions do not hang on how wide a font draws
    // the one-letter titles. This must precede sizeToFit, which reads them.
    for (std::size_t i = 0; i < 3; ++i) group->items()[i]->minSize = {widths[i], 0};
    group->sizeToFit();
    return group;
}

TEST(ButtonGroup, FitsToItsItemsWithOnePointBetweenThem) {
    auto group = threeItems();
    // 60 + 80 + 70 for the items plus two gaps of 1 gives 212.
    EXPECT_DOUBLE_EQ(group->frame().width(), 212);
    const double xs[] = {0, 61, 142};
    for (std::size_t i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(group->items()[i]->frame().minX(), xs[i]);
}

TEST(ButtonGroup, SharesTheFreeWidthEquallyAndFillsTheHeight) {
    auto group = threeItems();
    // 242 is 30 more than the fitted 212, so each of the three items grows by 10. The last then
    // starts at 71 + 90 + 1 = 162.
    group->setFrameSize({242, 30});
    const double xs[] = {0, 71, 162};
    const double ws[] = {70, 90, 80};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(group->items()[i]->frame().minX(), xs[i]) << i;
        EXPECT_DOUBLE_EQ(group->items()[i]->frame().width(), ws[i]) << i;
        EXPECT_DOUBLE_EQ(group->items()[i]->frame().height(), 30) << i;
    }
}

TEST(ButtonGroup, WithoutItemsFitsToNothingAndLaysNothingOut) {
    auto group = std::make_shared<ButtonGroup>(Rect{5, 5, 40, 20});
    group->sizeToFit();
    // Fitting changes the size and keeps the origin at (5, 5).
    EXPECT_EQ(group->frame(), (Rect{5, 5, 0, 0}));
    // Free width with no item to share it among: the layout has to cope with a count of zero.
    group->setFrameSize({100, 30});
    EXPECT_TRUE(group->items().empty());
}

TEST(ButtonGroup, TheFirstItemStartsSelectedAndCodeSelectionSendsNothing) {
    auto group = threeItems();
    auto recorder = std::make_shared<Recorder>();
    group->target = recorder;
    group->selector = Selector{"pick"};
    const auto accent = ButtonGroup::defaultSelectedStyle().background;
    // Nothing has set an index yet, so this is the group's initial selection.
    EXPECT_EQ(group->items()[0]->backgroundColor(), accent);
    group->setSelectedIndex(2);
    EXPECT_EQ(group->items()[2]->backgroundColor(), accent);
    EXPECT_NE(group->items()[0]->backgroundColor(), accent);
    EXPECT_TRUE(recorder->selections.empty());
    // Index 7 is past the last item. It is accepted, and no item keeps the selected look.
    group->setSelectedIndex(7);
    for (const auto& item : group->items()) EXPECT_NE(item->backgroundColor(), accent);
}

// One press and release with the expected outcome: the index selected afterwards and how many
// actions the recorder received.
struct ClickCase {
    const char* name;
    double pressX;
    double releaseX;
    int clickCount;
    long selected;
    std::size_t actions;
};

class ButtonGroupClick : public ::testing::TestWithParam<ClickCase> {};

TEST_P(ButtonGroupClick, SelectsTheItemOfTheReleaseOnce) {
    const ClickCase& c = GetParam();
    auto group = threeItems();
    auto recorder = std::make_shared<Recorder>();
    group->target = recorder;
    group->selector = Selector{"pick"};
    group->mouseDown(mouseEvent(EventType::leftMouseDown, {c.pressX, 5}, c.clickCount));
    group->mouseUp(mouseEvent(EventType::leftMouseUp, {c.releaseX, 5}, c.clickCount));
    EXPECT_EQ(group->selectedIndex(), c.selected);
    EXPECT_EQ(recorder->selections.size(), c.actions);
}

// Item 1 covers x 61 to 141 and item 2 starts at 142, so a press at 100 released at 200 selects 2.
// A release at 500 is beyond the group, and one at 10 hits the item already selected; neither
// sends an action.
INSTANTIATE_TEST_SUITE_P(Cases, ButtonGroupClick,
                         ::testing::Values(ClickCase{"sameItem", 100, 100, 1, 1, 1},
                                           ClickCase{"pressOneReleaseAnother", 100, 200, 1, 2, 1},
                                           ClickCase{"releaseOutside", 100, 500, 1, 0, 0},
                                           ClickCase{"selectedItem", 10, 10, 1, 0, 0},
                                           ClickCase{"secondClickOfADouble", 100, 100, 2, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ButtonGroup, AFreedTargetGetsNothingButTheSelectionChanges) {
    auto group = threeItems();
    group->selector = Selector{"pick"};
    {
        // The inner block drops the test's own reference to the recorder before the release
        // arrives.
        auto recorder = std::make_shared<Recorder>();
        group->target = recorder;
    }
    // No press comes first: the release alone picks item 1.
    group->mouseUp(mouseEvent(EventType::leftMouseUp, {100, 5}));
    EXPECT_EQ(group->selectedIndex(), 1);
}

TEST(ButtonGroup, HoverLooksFollowThePointerAndLeaveWithIt) {
    auto group = threeItems();
    const auto hover = ButtonGroup::defaultHoverStyle().background;
    group->mouseMoved(mouseEvent(EventType::mouseMoved, {100, 5}, 0));
    EXPECT_EQ(group->items()[1]->backgroundColor(), hover);
    group->mouseMoved(mouseEvent(EventType::mouseMoved, {200, 5}, 0));
    EXPECT_NE(group->items()[1]->backgroundColor(), hover);
    EXPECT_EQ(group->items()[2]->backgroundColor(), hover);
    // Item 0 is the selected one, and the selected item does not take the hover look.
    group->mouseMoved(mouseEvent(EventType::mouseMoved, {10, 5}, 0));
    EXPECT_NE(group->items()[0]->backgroundColor(), hover);
    group->mouseExited(mouseEvent(EventType::mouseExited, {300, 5}, 0));
    // An empty rectangle means no item is hovered.
    EXPECT_EQ(group->hoverIn(), Rect{});
}

}  // namespace
