// SPDX-License-Identifier: MIT
// The text input: Return in one-line and many-line inputs, the cancel button, the placeholder's
// focus and emptiness rules, the key hook, the change reports, the text area and the one-line
// baseline.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/colors.h"
#include "platform/dispatch/dispatch.h"
#include "platform/graphics/system_colors.h"
#include "platform/views/editor_input.h"
#include "platform/windows/window.h"
#include "widgets/input/input_view.h"

namespace gm::widgets {
namespace {

using platform::Event;
using platform::EventType;

// Drives a text input the way a user would and checks its text, its focus and the order of its
// delegate calls. The fixture puts the input in a real window, because focus needs one; keys go to
// the inner scroll view and clicks straight to the input's mouseDown. A recorder logs each
// delegate call by name, and tests clear that log after their preparations so that just the step
// under test remains. The InputViewAlone tests do without a window and cover geometry and the
// refusal to focus.
constexpr int kReturn = 0x24;
constexpr int kA = 0x00;

// Keeps the calls in order of arrival, so a test can compare the whole sequence or count one name.
struct Recorder : InputDelegate {
    std::vector<std::string> calls;
    // When true, the key hook answers with nothing and the input drops the key.
    bool swallow = false;
    std::optional<Event> inputViewOnPress(InputView&, const Event& event) override {
        // Logged before the swallow check, so dropped keys are counted as well.
        calls.push_back("press");
        if (swallow) return std::nullopt;
        return event;
    }
    void inputViewOnFocus(InputView&) override { calls.push_back("focus"); }
    void inputViewOnBlur(InputView&) override { calls.push_back("blur"); }
    void inputViewStringChanged(InputView&) override { calls.push_back("changed"); }
    int count(const std::string& name) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), name));
    }
};

class InputViewTest : public ::testing::Test {
  protected:
    // The input has to be in the window, and the window active, before a test calls focus. That is
    // why the queue is drained last.
    void SetUp() override {
        window->setContentView(std::make_shared<platform::View>());
        window->contentView()->addSubview(input);
        input->setFrame({20, 20, 200, 30});
        input->setInputDelegate(delegate);
        window->makeKeyAndOrderFront();
        platform::drainMainQueue();  // the offscreen platform activates the window when idle
    }
    void TearDown() override { window->close(); }

    // The key goes to the scroll view, which holds the edited text, and not to the input around
    // it.
    void type(int keyCode, const std::string& text) {
        platform::typeKey(*input->scrollView(), platform::keyDownEvent(keyCode, text));
    }
    // A press at a point of the input (its own coordinates).
    void click(Point point) {
        Event event;
        event.type = EventType::leftMouseDown;
        event.clickCount = 1;
        // Events carry window coordinates, and a null target view converts to those. With the
        // input at x 20, its point at 187 becomes 207.
        event.locationInWindow = input->convertPointToView(point, nullptr);
        // Called directly, with no hit testing, so the input itself has to work out whether the
        // point is on the cancel button.
        input->mouseDown(event);
    }

    std::shared_ptr<platform::Window> window =
        std::make_shared<platform::Window>(Rect{0, 0, 300, 120});
    std::shared_ptr<InputView> input = InputView::make();
    std::shared_ptr<Recorder> delegate = std::make_shared<Recorder>();
};

TEST_F(InputViewTest, ReturnInAOneLineInputBlursAndInsertsNothing) {
    input->setString("name");
    ASSERT_TRUE(input->focus());
    // Drops the calls made by setString and focus, leaving those caused by Return.
    delegate->calls.clear();
    type(kReturn, "\r");
    EXPECT_EQ(input->string(), "name");
    EXPECT_FALSE(input->isFocused());
    // The hook sees the key before the input gives up focus, and no change is reported because no
    // text was inserted.
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"press", "blur"}));
}

TEST_F(InputViewTest, ReturnInAManyLineInputBreaksTheLine) {
    input->setSingleLine(false);
    input->setString("echo");
    ASSERT_TRUE(input->focus());
    // Puts the caret after the last letter, so the line break lands at the end wherever focus had
    // left the caret.
    platform::typeKey(*input->scrollView(), platform::keyDownEvent(0x77, ""));  // End
    type(kReturn, "\r");
    EXPECT_EQ(input->string(), "echo\n");
    EXPECT_TRUE(input->isFocused());
}

TEST_F(InputViewTest, AKeyHookAnsweringNothingSwallowsEveryKeyReturnIncluded) {
    ASSERT_TRUE(input->focus());
    delegate->swallow = true;
    type(kA, "a");
    type(kReturn, "\r");
    EXPECT_EQ(input->string(), "");
    // Return would blur a one-line input; the focus stays because the hook comes before that
    // handling.
    EXPECT_TRUE(input->isFocused());
    EXPECT_EQ(delegate->count("press"), 2);
    EXPECT_EQ(delegate->count("changed"), 0);
}

TEST_F(InputViewTest, StringChangedComesOncePerEdit) {
    input->setString("ab");
    EXPECT_EQ(delegate->count("changed"), 1);
    ASSERT_TRUE(input->focus());
    type(kA, "a");
    EXPECT_EQ(delegate->count("changed"), 2);
    // A paste of many characters is one edit, hence one report. Its line break must not survive in
    // a one-line input.
    platform::pasteText(*input->scrollView(), "pasted\nlines");
    EXPECT_EQ(delegate->count("changed"), 3);
    EXPECT_EQ(input->string().find('\n'), std::string::npos);
}

TEST_F(InputViewTest, TheCancelButtonClearsAndFocusesAnUnfocusedInput) {
    input->setShowCancelButton(true);
    input->setString("query");
    ASSERT_TRUE(input->cancelButton());
    EXPECT_FALSE(input->cancelButton()->isHidden());
    delegate->calls.clear();
    // 13 in from the right edge at half the height of 30, which is on the button.
    click({input->bounds().width() - 13, 15});
    EXPECT_EQ(input->string(), "");
    EXPECT_TRUE(input->isFocused());
    EXPECT_TRUE(input->cancelButton()->isHidden());
    // The text is cleared first and the focus taken after, so a delegate told of the focus already
    // finds an empty input.
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"changed", "focus"}));
    // Focused already: only the change is reported. The padding does nothing.
    input->setString("again");
    delegate->calls.clear();
    click({input->bounds().width() - 13, 15});
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"changed"}));
    input->setString("kept");
    // A point in the corner padding misses the button, so the text stays.
    click({2, 2});
    EXPECT_EQ(input->string(), "kept");
}

TEST_F(InputViewTest, TheCancelButtonShowsWithTextOnlyWhenAskedTo) {
    input->setShowCancelButton(true);
    EXPECT_TRUE(input->cancelButton()->isHidden());
    ASSERT_TRUE(input->focus());
    type(kA, "a");
    EXPECT_FALSE(input->cancelButton()->isHidden());
    input->setString("");
    // The input is empty at this point, so the button shows because of this setting and not
    // because of any text.
    input->setWhenEmptyHiddenCancelButton(false);
    EXPECT_FALSE(input->cancelButton()->isHidden());
    input->setShowCancelButton(false);
    // Turning the button off removes it; the accessor gives null instead of a hidden button.
    EXPECT_FALSE(input->cancelButton());
}

TEST_F(InputViewTest, ThePlaceholderFollowsFocusAndEmptiness) {
    input->setPlaceholder("");
    // A null layer and a hidden one are different states: an empty placeholder or a text set
    // without focus leaves no layer, while focus just hides the existing one.
    EXPECT_FALSE(input->placeholderLayer());
    input->setPlaceholder("Search");
    ASSERT_TRUE(input->placeholderLayer());
    EXPECT_FALSE(input->placeholderLayer()->isHidden());
    ASSERT_TRUE(input->focus());
    EXPECT_TRUE(input->placeholderLayer()->isHidden());
    ASSERT_TRUE(input->blur());
    EXPECT_FALSE(input->placeholderLayer()->isHidden());
    input->setString("text");
    EXPECT_FALSE(input->placeholderLayer());
    input->setString("");
    ASSERT_TRUE(input->placeholderLayer());
    EXPECT_FALSE(input->placeholderLayer()->isHidden());
}

TEST_F(InputViewTest, EmptyingAFocusedInputShowsItsHiddenPlaceholderAtOnce) {
    input->setPlaceholder("Name");
    ASSERT_TRUE(input->focus());
    // Kept to show that typing neither replaces nor removes the layer, unlike a text set without
    // focus.
    const auto layer = input->placeholderLayer();
    type(kA, "a");  // an edit leaves the placeholder alone
    EXPECT_EQ(input->placeholderLayer(), layer);
    EXPECT_TRUE(layer->isHidden());
    platform::typeKey(*input->scrollView(), platform::keyDownEvent(0x33, "\b"));  // Backspace
    // Emptying by a key is an edit too, so the placeholder stays hidden while the input has focus.
    EXPECT_TRUE(layer->isHidden());
    // The text is already empty here. Reporting it through stringDidSet, as a set text and not an
    // edit, is what shows the placeholder despite the focus.
    input->scrollView()->setString("");
    input->stringDidSet();
    EXPECT_FALSE(layer->isHidden());
}

TEST_F(InputViewTest, LeavingWithTextShowsNoPlaceholder) {
    input->setPlaceholder("Name");
    ASSERT_TRUE(input->focus());
    type(kA, "a");
    ASSERT_TRUE(input->blur());
    // The layer outlives the typing, so blur has to look at the text before showing it again, or
    // it would lie over the letter.
    ASSERT_TRUE(input->placeholderLayer());
    EXPECT_TRUE(input->placeholderLayer()->isHidden());
}

TEST_F(InputViewTest, FocusPaintsTheAccentBorderAndANonEditableInputNeverTakesIt) {
    ASSERT_TRUE(input->focus());
    EXPECT_EQ(input->layer()->borderColor(), platform::controlAccentColor());
    ASSERT_TRUE(input->blur());
    EXPECT_EQ(input->layer()->borderColor(), foundation::borderColor());
    input->setEditable(false);
    // The earlier focus call was logged; clearing it lets the count of 0 speak for the refused
    // one.
    delegate->calls.clear();
    EXPECT_FALSE(input->focus());
    EXPECT_EQ(delegate->count("focus"), 0);
}

TEST(InputViewAlone, FocusAndBlurAnswerFalseWithoutAWindow) {
    auto input = InputView::make(Rect{0, 0, 100, 24});
    EXPECT_FALSE(input->focus());
    EXPECT_FALSE(input->blur());
}

TEST(InputViewAlone, TheTextAreaLeavesRoomForTheCancelButton) {
    struct Case {
        bool cancel;
        Style::Edge padding;
        Rect expected;
    };
    // Padding alone gives 200 - 6 - 6 = 188. The cancel button raises the room on the right from 6
    // to 24, giving 170. A right padding of 30 is already wider than that and is not added to: 200
    // - 6 - 30 = 164.
    const Case cases[] = {
        {false, Style::Edge::symmetric(6, 3), {6, 3, 188, 24}},
        {true, Style::Edge::symmetric(6, 3), {6, 3, 170, 24}},
        {true, Style::Edge{3, 30, 3, 6}, {6, 3, 164, 24}},
    };
    for (const auto& c : cases) {
        auto input = InputView::make(Rect{0, 0, 200, 30});
        input->setShowCancelButton(c.cancel);
        input->setPadding(c.padding);
        EXPECT_EQ(input->textRect(), c.expected);
    }
}

TEST(InputViewAlone, OneLineSitsInTheMiddleOfTheTextArea) {
    auto input = InputView::make(Rect{0, 0, 200, 30});
    input->setFont(Font::system(13));
    // Run by hand so that the scroll view has its frame before its baseline is read.
    input->layout();
    const Font font = input->font();
    // With an ascent of 12 and a descent of 4, for example, the baseline would be at (24 - 16) / 2
    // + 12 = 16. Taking both from the input's font keeps the test independent of the real metrics,
    // and the tolerance of 0.6 allows for rounding.
    const double d = font.ascent() + font.descent();
    // The text area is 24 high; the line box moves down by half of what it leaves.
    EXPECT_NEAR(input->scrollView()->firstBaselineOffset(), (24 - d) / 2 + font.ascent(), 0.6);
}

}  // namespace
}  // namespace gm::widgets
