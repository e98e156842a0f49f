// SPDX-License-Identifier: MIT
// Prompts on a manual clock: placement, how long they show, replacement by a newer prompt,
// hosts freed while a prompt shows, the error beep, and a rendered prompt.

#include <gtest/gtest.h>

#include "icons/icons.h"
#include "platform/application/beep.h"
#include "platform/graphics/system_colors.h"
#include "platform/layers/layer_renderer.h"
#include "widget_test_support.h"
#include "widgets/prompt_layer.h"
#include "widgets/prompt_manager.h"

using namespace gm::widgets;
using gm::platform::Layer;
using gm::platform::ManualClockScope;
using gm::platform::Rect;
using gm::widgets::testing::runFor;

namespace {

// The tests' expected numbers rest on this 400 by 300 size. The y axis points up, so the top edge
// is at 300 and a prompt 60 below it has its maxY at 240.
std::shared_ptr<Layer> makeHost() {
    auto host = std::make_shared<Layer>();
    host->setFrame({0, 0, 400, 300});
    return host;
}

// The caller's shared pointer keeps the prompt alive after it has left its host, so this can be
// asked at any time.
bool attached(const std::shared_ptr<PromptLayer>& prompt, const Layer& host) {
    return prompt->superlayer().get() == &host;
}

TEST(Prompt, ATextPromptHangsSixtyPointsBelowTheTopCentred) {
    ManualClockScope scope;
    auto host = makeHost();
    auto prompt = PromptManager::showOnLayer(host, {}, "Copy Success", {}, {});
    const Rect f = prompt->frame();
    EXPECT_DOUBLE_EQ(f.maxY(), 300 - 60);
    EXPECT_DOUBLE_EQ(f.midX(), 200);
    EXPECT_DOUBLE_EQ(prompt->zPosition(), 10);
    // The prompt is placed again when its host resizes, with no new call to the manager: 60 below
    // the new top is 440, and the new middle is 300.
    host->setFrame({0, 0, 600, 500});
    EXPECT_DOUBLE_EQ(prompt->frame().maxY(), 500 - 60);
    EXPECT_DOUBLE_EQ(prompt->frame().midX(), 300);
    // Runs the clock past the life of a text prompt, which is gone by 2.6 s, so that its timers
    // have fired before the manual clock's scope ends.
    runFor(scope.clock, 3);
}

TEST(Prompt, AWideTextStaysInsideItsHostAndIsCutInTheMiddle) {
    ManualClockScope scope;
    auto host = makeHost();
    const std::string folder = "/home/someone/" + std::string(300, 'x') + "/holiday";
    const std::string output = "first line\n" + std::string(100000, 'y') + "\nlast line";
    struct Case {
        const char* name;
        std::string text;
        int lines;
    };
    // The second text has three lines and must stay three lines high: its long middle line is cut,
    // not wrapped.
    const Case cases[] = {{"long folder name", folder, 1}, {"script output", output, 3}};
    for (const Case& c : cases) {
        auto prompt = PromptManager::showOnLayer(host, gm::icons::Icons::folder(), c.text, {}, {});
        const Rect f = prompt->frame();
        EXPECT_EQ(f.minX(), 10) << c.name;
        // The prompt keeps 10 points free on both sides of its host: 400 - 2 * 10 = 380.
        EXPECT_EQ(f.width(), 380) << c.name;
        EXPECT_DOUBLE_EQ(f.maxY(), 300 - 60) << c.name;
        auto text = prompt->textLayer();
        ASSERT_TRUE(text) << c.name;
        EXPECT_EQ(text->truncationMode(), gm::platform::TextTruncation::middle) << c.name;
        // Only the ends of a line longer than any window are laid out.
        EXPECT_LT(text->string().size(), 5000u) << c.name;
        // Cutting in the middle must keep the end of the text. The last nine characters are
        // "x/holiday" for the folder and "last line" for the output.
        EXPECT_EQ(text->string().substr(text->string().size() - 9),
                  c.text.substr(c.text.size() - 9));
        EXPECT_LE(text->frame().maxX(), f.width() - prompt->padding().right) << c.name;
        const double line = text->font().measure("first line").height;
        // The tolerance is one point for each line, which leaves room for rounding line heights.
        EXPECT_NEAR(text->frame().height(), c.lines * line, c.lines) << c.name;
        // A wider host gives it more room, still inside.
        host->setFrame({0, 0, 600, 300});
        EXPECT_EQ(prompt->frame().minX(), 10) << c.name;
        EXPECT_EQ(prompt->frame().width(), 580) << c.name;
        // Puts the host back to 400 points, since the next case and the small prompt below expect
        // that width.
        host->setFrame({0, 0, 400, 300});
    }
    // A prompt that fits keeps its own size.
    auto small = PromptManager::showOnLayer(host, {}, "Copy Success", {}, {});
    EXPECT_LT(small->frame().width(), 200);
    EXPECT_DOUBLE_EQ(small->frame().midX(), 200);
    runFor(scope.clock, 3);
}

// The pixels of an image, to compare two renderings.
std::vector<std::uint32_t> pixels(const gm::platform::Image& image) {
    std::vector<std::uint32_t> out;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) out.push_back(image.pixel(x, y));
    }
    return out;
}

// Blanks at the end of a line are not drawn: a script's output that ends its line in one shows
// as the same text without it, as wide and drawn whole.
TEST(Prompt, BlanksEndingALineNeitherWidenNorCutIt) {
    struct Case {
        const char* name;
        std::string text;
        std::string shown;
    };
    // Only the blanks go; the line breaks stay. In the last case the line holding two spaces
    // becomes an empty line and still counts towards the height.
    const Case cases[] = {
        {"one line", "ran on ", "ran on"},
        {"a script's line", "ran on \n", "ran on\n"},
        {"lines of blanks and tabs", "ran on  \nand\t\t\n  \n", "ran on\nand\n\n"},
    };
    for (const Case& c : cases) {
        ManualClockScope scope;
        auto host = makeHost();
        // The two prompts need a host each, since a second prompt on the same host would send the
        // first one away before both could be drawn.
        auto bare = makeHost();
        auto prompt = PromptManager::showOnLayer(host, {}, c.text, {}, {});
        auto expected = PromptManager::showOnLayer(bare, {}, c.shown, {}, {});
        // Half a second is past the 0.2 s of popping in and well before hiding starts, so both
        // prompts are drawn at rest.
        runFor(scope.clock, 0.5);
        EXPECT_EQ(prompt->frame(), expected->frame()) << c.name;
        const auto image = gm::platform::renderLayerTree(*host, {400, 300}, 1);
        EXPECT_TRUE(pixels(image) == pixels(gm::platform::renderLayerTree(*bare, {400, 300}, 1)))
            << c.name;
        runFor(scope.clock, 3);
    }
}

TEST(Prompt, AnIconPromptIsCentredAndSixtyPointsSquareInsideItsPadding) {
    ManualClockScope scope;
    auto host = makeHost();
    auto prompt = PromptManager::showOnLayer(host, gm::icons::Icons::copy(), std::nullopt, {}, {});
    // The square is 60 plus 10 of padding on each side, so 80, and centred it starts at (400 - 80)
    // / 2 = 160 and (300 - 80) / 2 = 110. Without a text the prompt is not hung below the top.
    EXPECT_EQ(prompt->frame(), (Rect{160, 110, 80, 80}));
    // With neither icon nor text only the padding is left, 10 + 10 = 20 each way.
    auto empty = PromptManager::showOnLayer(host, {}, std::nullopt, {}, {});
    EXPECT_EQ(empty->frame().size, (gm::platform::Size{20, 20}));
    runFor(scope.clock, 3);
}

// One row of the timing table. An absent duration takes the default, which depends on whether a
// text was given; an empty string counts as a text and shows as long as "Done". stillShownAt must
// come before goneAt, because the test runs the clock by their difference.
struct TimingCase {
    const char* name;
    std::optional<std::string> text;
    std::optional<double> duration;
    double stillShownAt;  // seconds after show
    double goneAt;
};

class PromptTiming : public ::testing::TestWithParam<TimingCase> {};

TEST_P(PromptTiming, PopsInStaysAndFadesOut) {
    const TimingCase& c = GetParam();
    ManualClockScope scope;
    auto host = makeHost();
    auto prompt = PromptManager::showOnLayer(host, {}, c.text, c.duration, {});
    runFor(scope.clock, c.stillShownAt);
    EXPECT_TRUE(attached(prompt, *host));
    // The presentation holds the value on show during an animation, so this also proves that
    // fading has not begun.
    EXPECT_NEAR(prompt->presentation().opacity, 1, 1e-6);
    runFor(scope.clock, c.goneAt - c.stillShownAt);
    EXPECT_FALSE(attached(prompt, *host));
}

// Visible for 0.2 s popping in + the shown time + 0.3 s hiding.
INSTANTIATE_TEST_SUITE_P(Cases, PromptTiming,
                         ::testing::Values(TimingCase{"text", "Done", std::nullopt, 2.1, 2.6},
                                           TimingCase{"emptyText", "", std::nullopt, 2.1, 2.6},
                                           TimingCase{"iconOnly", std::nullopt, std::nullopt, 1.1,
                                                      1.6},
                                           TimingCase{"explicit", "Done", 0.5, 0.6, 1.1},
                                           TimingCase{"zero", "Done", 0.0, 0.2, 0.6}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(Prompt, ANewPromptSendsTheShowingOneAway) {
    ManualClockScope scope;
    auto host = makeHost();
    auto first = PromptManager::showOnLayer(host, {}, "First", {}, {});
    runFor(scope.clock, 0.5);
    auto second = PromptManager::showOnLayer(host, {}, "Second", {}, {});
    // The old prompt takes 0.3 s to hide, so 0.1 s after the replacement both are still attached.
    // At 0.4 s in all the first has left, and the second is nowhere near its own end.
    runFor(scope.clock, 0.1);
    EXPECT_TRUE(attached(first, *host));
    EXPECT_TRUE(attached(second, *host));
    runFor(scope.clock, 0.3);
    EXPECT_FALSE(attached(first, *host));
    EXPECT_TRUE(attached(second, *host));
}

TEST(Prompt, AHostFreedWhileShowingLeavesNoPromptBehind) {
    ManualClockScope scope;
    std::weak_ptr<PromptLayer> weak;
    {
        auto host = makeHost();
        // The returned shared pointer is dropped at once, so the test itself does not keep the
        // prompt alive.
        weak = PromptManager::showOnLayer(host, {}, "Bye", {}, {});
        runFor(scope.clock, 0.5);
    }
    // Lets everything still scheduled for the prompt run after its host is gone. Pending timers
    // may hold the prompt until they fire, but afterwards nothing may.
    runFor(scope.clock, 3);
    EXPECT_TRUE(weak.expired());
}

TEST(Prompt, ErrorPromptsUseTheWarningLookAndBeep) {
    ManualClockScope scope;
    auto view = std::make_shared<gm::platform::View>(Rect{0, 0, 300, 200});
    // The beep count runs on across tests in the process, so the test compares it with the value
    // before the error.
    const auto beeps = gm::platform::beepCount();
    PromptManager::showError(*view, {}, "No Next!");
    EXPECT_EQ(gm::platform::beepCount(), beeps + 1);
    // The prompt is looked up as the last sublayer, the one on top of the view's layer. The cast
    // gives null if another kind of layer is there, and the assertion then stops the test before
    // it is used.
    auto prompt = std::dynamic_pointer_cast<PromptLayer>(view->layer()->sublayers().back());
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->backgroundColor(), PromptManager::errorStyle().background);
    runFor(scope.clock, 3);
}

TEST(Prompt, RendersTheTextOnTheAccentColour) {
    ManualClockScope scope;
    auto host = makeHost();
    // A white host tells the prompt's background apart from a place where nothing was drawn.
    host->setBackgroundColor(gm::platform::Color{1, 1, 1, 1});
    auto prompt =
        PromptManager::showOnLayer(host, gm::icons::Icons::copy(), "Copy Success", {}, {});
    runFor(scope.clock, 0.5);
    const auto image = gm::platform::renderLayerTree(*host, {400, 300}, 1);
    gm::widgets::testing::keepForReview(image, "prompt_text");
    const Rect f = prompt->frame();
    // Just inside the left padding, at mid height (image rows count from the top).
    const auto c = gm::widgets::testing::pixelColor(image, int(f.minX() + 4), int(300 - f.midY()));
    EXPECT_TRUE(gm::widgets::testing::sameColor(c, gm::platform::controlAccentColor()));
    runFor(scope.clock, 3);
}

}  // namespace
