// SPDX-License-Identifier: MIT
// Button: the looks of its states (rendered offscreen), the style cascade, and the click.

#include <gtest/gtest.h>

#include "platform/graphics/system_colors.h"
#include "platform/views/view_snapshot.h"
#include "widget_test_support.h"
#include "widgets/button.h"

using namespace gm::widgets;
using gm::platform::Color;
using gm::platform::EventType;
using gm::platform::View;
using gm::widgets::testing::keepForReview;
using gm::widgets::testing::mouseEvent;
using gm::widgets::testing::over;
using gm::widgets::testing::pixelColor;
using gm::widgets::testing::sameColor;

namespace {

// Checks a Button from three sides: pixels of an offscreen rendering, the merged style values, and
// who hears about a click. State changes are made by calling the mouse handlers and setters
// directly, and the look is then read from a rendered image or from the label layer. For clicks,
// two kinds of receiver count their calls, one set as the explicit target and one sitting above
// the button as its superview, so a test can tell which of them the action reached.
struct Recorder : ActionReceiver {
    int calls = 0;
    void performAction(const Selector&, View&) override { ++calls; }
};

// A superview that can also receive actions, needed to show where an action goes when the button
// has no target.
class ReceivingView : public View, public ActionReceiver {
  public:
    int calls = 0;
    void performAction(const Selector&, View&) override { ++calls; }
};

// The colour of the button's background at its left padding, over white.
Color backgroundOf(Button& button, const std::string& name) {
    // The host is 8 points larger than the button in both directions, which leaves a 4-point white
    // margin around it once its origin is (4, 4).
    auto host = std::make_shared<View>(
        gm::platform::Rect{0, 0, button.frame().width() + 8, button.frame().height() + 8});
    host->layer()->setBackgroundColor(Color{1, 1, 1, 1});
    button.setFrameOrigin({4, 4});
    // shared_from_this requires that the button is already owned by a shared_ptr, as those from
    // Button::make are.
    host->addSubview(button.shared_from_this());
    // At scale 1 a point is a pixel, so the sample position below can be worked out in points.
    const auto image = gm::platform::renderView(*host, 1);
    keepForReview(image, "button_" + name);
    // Samples 3 points inside the button's left edge. With the default horizontal padding of 6
    // that is left of the title, and at half height it is clear of the rounded corners.
    const Color c = pixelColor(image, 4 + 3, 4 + static_cast<int>(button.frame().height() / 2));
    // Detaches the button so that the next call can put it in a new host.
    button.removeFromSuperview();
    return c;
}

TEST(Button, EachStateShowsItsLook) {
    auto button = Button::make({}, "Button");
    const Color white{1, 1, 1, 1};
    EXPECT_TRUE(sameColor(backgroundOf(*button, "base"), white));
    button->mouseEntered(mouseEvent(EventType::mouseEntered, {}));
    // The separator colour is blended over white first, because the rendering shows the result of
    // the blend and not the style's own colour.
    EXPECT_TRUE(
        sameColor(backgroundOf(*button, "hover"), over(gm::platform::separatorColor(), white)));
    button->mouseDown(mouseEvent(EventType::leftMouseDown, {5, 5}));
    EXPECT_TRUE(sameColor(backgroundOf(*button, "pressed"), gm::platform::controlAccentColor()));
    // Ends the hover before the on state is tested, so the colour that follows comes from the
    // state.
    button->mouseExited(mouseEvent(EventType::mouseExited, {}));
    button->setState(ControlState::on);
    EXPECT_TRUE(sameColor(backgroundOf(*button, "on"), gm::platform::controlAccentColor()));
    button->setState(ControlState::off);
    // A blue base makes the next check meaningful: if the disabled style did not replace the
    // background, the pixel would be a shade of blue and not white.
    button->setStyle(Style(Style::Init{.background = Color{0, 0, 1, 1}}));
    button->setDisable(true);
    // Disabled: a clear background at 0.4 opacity.
    EXPECT_TRUE(sameColor(backgroundOf(*button, "disabled"), white));
    EXPECT_DOUBLE_EQ(button->labelLayer()->opacity(), 0.4);
}

TEST(Button, AConstructorStyleIsMergedOverTheDefault) {
    // The style names a background only; padding, radius and opacity have to come from the
    // default.
    auto button =
        Button::make({}, "B", std::nullopt, Style(Style::Init{.background = Color{1, 0, 0, 1}}));
    const Style& s = button->style();
    EXPECT_EQ(s.edge, Style::Edge::symmetric(6, 3));
    EXPECT_EQ(s.radius, 6);
    EXPECT_EQ(s.opacity, 1);
    EXPECT_EQ(s.background, (Color{1, 0, 0, 1}));
    // setStyle merges too: naming just a font keeps the red background from the constructor and
    // the default padding.
    button->setStyle(Style(Style::Init{.font = gm::platform::Font::system(20)}));
    EXPECT_EQ(button->style().background, (Color{1, 0, 0, 1}));
    EXPECT_EQ(button->style().edge, Style::Edge::symmetric(6, 3));
}

TEST(Button, WhileDisabledThePointerChangesNothing) {
    auto button = Button::make({}, "B");
    button->setDisable(true);
    // Taken after disabling, so it is the disabled look that the enter and the press must leave
    // alone.
    const auto look = button->labelLayer()->backgroundColor();
    button->mouseEntered(mouseEvent(EventType::mouseEntered, {}));
    button->mouseDown(mouseEvent(EventType::leftMouseDown, {3, 3}));
    EXPECT_EQ(button->labelLayer()->backgroundColor(), look);
    int clicks = 0;
    button->onClick = [&] { ++clicks; };
    button->mouseUp(mouseEvent(EventType::leftMouseUp, {3, 3}));
    EXPECT_EQ(clicks, 0);
}

TEST(Button, OnStateWinsOverDisableAndNoneShowsTheBase) {
    auto button = Button::make({}, "B");
    button->setDisable(true);
    button->setState(ControlState::on);
    EXPECT_EQ(button->labelLayer()->backgroundColor(), Button::defaultOnStyle().background);
    // The button is still on and still disabled. Without an on style it shows its base background,
    // so the on state keeps the disabled look out even when it has no look of its own.
    button->setStateOnStyle(std::nullopt);
    EXPECT_EQ(button->labelLayer()->backgroundColor(), button->style().background);
}

// One release, with its click count and x, the receivers present, and the calls expected at the
// target, at the superview and in onClick.
struct ClickCase {
    const char* name;
    int clickCount;
    double x;
    bool withTarget;
    bool withSuperview;
    int targetCalls;
    int superviewCalls;
    int callbacks;
};

class ButtonClick : public ::testing::TestWithParam<ClickCase> {};

TEST_P(ButtonClick, SendsTheActionThenCallsBack) {
    const ClickCase& c = GetParam();
    auto button = Button::make({}, "Button");
    auto recorder = std::make_shared<Recorder>();
    auto parent = std::make_shared<ReceivingView>();
    parent->setFrame({0, 0, 200, 100});
    if (c.withTarget) button->target = recorder;
    if (c.withSuperview) parent->addSubview(button);
    button->selector = Selector{"press"};
    int callbacks = 0;
    button->onClick = [&] { ++callbacks; };
    // A release is enough for a click; no press is sent before it.
    button->mouseUp(mouseEvent(EventType::leftMouseUp, {c.x, 4}, c.clickCount));
    EXPECT_EQ(recorder->calls, c.targetCalls);
    EXPECT_EQ(parent->calls, c.superviewCalls);
    EXPECT_EQ(callbacks, c.callbacks);
}

// With both receivers present the target alone gets the action; without a target it goes to the
// superview. With neither, onClick still runs. A click count of 2, or a release at x 500, outside
// the button, reaches nobody, onClick included.
INSTANTIATE_TEST_SUITE_P(Cases, ButtonClick,
                         ::testing::Values(ClickCase{"toTarget", 1, 4, true, true, 1, 0, 1},
                                           ClickCase{"toSuperview", 1, 4, false, true, 0, 1, 1},
                                           ClickCase{"toNobody", 1, 4, false, false, 0, 0, 1},
                                           ClickCase{"doubleClick", 2, 4, true, true, 0, 0, 0},
                                           ClickCase{"outside", 1, 500, true, true, 0, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
