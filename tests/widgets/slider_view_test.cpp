// SPDX-License-Identifier: MIT
#include "widgets/slider_view.h"

#include <gtest/gtest.h>

#include "platform/views/view_snapshot.h"
#include "widget_test_support.h"

namespace gm::widgets {
namespace {

using platform::Rect;
using platform::Size;

// Sets the frame by hand, so that tick positions depend on known widths and not on how wide the
// font draws the title.
std::shared_ptr<LabelLayer> labelOfWidth(double width) {
    auto label = LabelLayer::make({}, "t", false);
    label->setFrame({0, 0, width, 15});
    return label;
}

// The tick centres after a layout, with the first tick 8 points wide.
std::vector<double> centres(SliderView& view, std::size_t count) {
    std::vector<std::shared_ptr<LabelLayer>> ticks;
    for (std::size_t i = 0; i < count; ++i) ticks.push_back(labelOfWidth(i == 0 ? 8 : 20));
    view.setTickLabels(ticks);
    view.layout();
    std::vector<double> out;
    for (const auto& tick : view.tickLabels()) out.push_back(tick->frame().midX());
    return out;
}

TEST(SliderViewTest, LayoutNumbers) {
    // One view serves all the cases, so going from five ticks to one also checks that setting
    // labels replaces the earlier ones.
    auto view = SliderView::make("", {}, nullptr, {0, 0, 300, 60}, 0, 1, 0.5);
    struct Case {
        std::size_t ticks;
        std::vector<double> centres;
    };
    // The first centre is half the first label's width, 8 / 2 = 4. The others follow at one equal
    // step: 4, 4 + 71 = 75, 146, 217, 288.
    const Case cases[] = {
        {2, {4, 285}},
        {5, {4, 75, 146, 217, 288}},
        {1, {4}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(centres(*view, c.ticks), c.centres) << c.ticks;
        // The first label also moves the slider's start: 4 - 5 = -1, against -5 in the test
        // without ticks. The right end stays 10 points inside the view, at 291 - 1 = 290 of 300.
        EXPECT_EQ(view->slider()->frame(), Rect(-1, 0, 291, 30));
        // The value label is 50 wide and centred, (300 - 50) / 2 = 125, and starts where the
        // slider's 30 points of height end.
        EXPECT_EQ(view->valueLabel()->frame(), Rect(125, 30, 50, 20));
    }
    EXPECT_EQ(view->tickLabels().front()->frame().x(), 0);  // the first title at the left edge
    EXPECT_EQ(SliderView::tickStep(291, 5), 71);
    // With one tick or none there is no gap to divide the width by, so the step is 0.
    EXPECT_EQ(SliderView::tickStep(291, 1), 0);
    EXPECT_EQ(SliderView::tickStep(291, 0), 0);
}

TEST(SliderViewTest, WithoutTicks) {
    // The frames are read straight after make, with no call to layout.
    auto view = SliderView::make("50%", {}, nullptr, {0, 0, 200, 60}, 0, 1, 0.5);
    EXPECT_EQ(view->slider()->frame(), Rect(-5, 0, 195, 30));
    EXPECT_EQ(view->valueLabel()->frame().y(), 30);
}

TEST(SliderViewTest, ValueMovesOnlyTheKnobAndTheUserSendsTheAction) {
    // The action captures these by reference, so they are declared before the view and outlive it.
    int actions = 0;
    double seen = -1;
    auto view = SliderView::make(
        "1 GB", {"1", "2", "4"},
        [&](platform::Slider& slider) {
            ++actions;
            seen = slider.doubleValue();
        },
        {0, 0, 300, 60}, 1, 4, 2);
    // A value set by code sends no action and leaves the text alone, so a caller that changes the
    // value must set the text itself.
    view->setValue(3);
    EXPECT_EQ(view->value(), 3);
    EXPECT_EQ(view->valueText(), "1 GB");
    EXPECT_EQ(actions, 0);
    // A move by the user sends the action once, after the slider has taken the new value: the
    // callback already reads 4.
    view->slider()->moveKnobByUser(4);
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(seen, 4);
    view->setValueText("a value text much longer than fifty points");
    EXPECT_EQ(view->valueLabel()->frame().size, (Size{50, 20}));
}

TEST(SliderViewTest, Renders) {
    auto view = SliderView::make("2 GB", {"1 GB", "2 GB", "4 GB", "8 GB"}, nullptr, {0, 0, 300, 60},
                                 0, 3, 1);
    view->layer()->setBackgroundColor(platform::Color{0.95, 0.95, 0.95, 1});
    const auto image = platform::renderView(*view, 2);
    testing::keepForReview(image, "slider_view");
    // The view is 300 points wide and drawn at scale 2, which makes 600 pixels.
    EXPECT_EQ(image.width(), 600);
}

}  // namespace
}  // namespace gm::widgets
