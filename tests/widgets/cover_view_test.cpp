// SPDX-License-Identifier: MIT
// CoverView on a manual clock: one cover per host, fades with their completions, input that
// ends at the cover, and the cover following its host's size.

#include <gtest/gtest.h>

#include "icons/icons.h"
#include "platform/windows/window.h"
#include "support/pointer_driver.h"
#include "widget_test_support.h"
#include "widgets/cover_view.h"
#include "widgets/icon_layer.h"

using namespace gm::widgets;
using gm::platform::EventType;
using gm::platform::ManualClockScope;
using gm::platform::Rect;
using gm::platform::View;
using gm::widgets::testing::mouseEvent;
using gm::widgets::testing::runFor;

namespace {

// Tests covers through CoverView's static functions, which find a host's cover from the host
// itself, so the tests keep no handle to it. The fade tests run on a manual clock: time moves when
// runFor is called, and a fade of 0.2 s is finished by running 0.3 s. Input is checked in two
// ways: by calling the cover's handlers and seeing that the host's counters stay at zero, and by
// pinching in a shown window whose views and window count what reaches them.
class CountingView : public View {
  public:
    using View::View;
    int presses = 0;
    int wheels = 0;
    void mouseDown(const gm::platform::Event&) override { ++presses; }
    void scrollWheel(const gm::platform::Event&) override { ++wheels; }
};

TEST(CoverView, ASecondCoverIsNotMadeAndItsCompletionNeverRuns) {
    ManualClockScope scope;
    auto host = std::make_shared<View>(Rect{0, 0, 200, 100});
    int first = 0, second = 0;
    CoverView::showCover(
        *host, gm::icons::Icons::favorite(), [&] { ++first; }, 0.2);
    // Asked for while the first cover is still fading in. The host keeps one subview, and this
    // completion is dropped rather than run early or queued.
    CoverView::showCover(
        *host, nullptr, [&] { ++second; }, 0.2);
    runFor(scope.clock, 0.3);
    EXPECT_EQ(host->subviews().size(), 1u);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    auto cover = CoverView::coverView(*host);
    ASSERT_TRUE(cover);
    EXPECT_DOUBLE_EQ(cover->alphaValue(), 1);
}

TEST(CoverView, HideFadesOutRemovesThenCallsBack) {
    ManualClockScope scope;
    auto host = std::make_shared<View>(Rect{0, 0, 200, 100});
    CoverView::showCover(*host, nullptr, {}, 0.2);
    // Lets the fade-in finish, so the hide starts from a fully shown cover.
    runFor(scope.clock, 0.3);
    bool removedFirst = false;
    CoverView::hideCover(
        *host, [&] { removedFirst = CoverView::coverView(*host) == nullptr; }, 0.3);
    runFor(scope.clock, 0.1);
    EXPECT_TRUE(CoverView::coverView(*host)) << "still a cover while it fades out";
    // Brings the total to 0.4 s, past the 0.3 s fade.
    runFor(scope.clock, 0.3);
    EXPECT_TRUE(removedFirst);
    int calls = 0;
    // The host has no cover now, so there is nothing to hide and the completion does not run.
    CoverView::hideCover(
        *host, [&] { ++calls; }, 0.2);
    runFor(scope.clock, 0.3);
    EXPECT_EQ(calls, 0);
}

TEST(CoverView, RemoveTakesItDownAtOnce) {
    ManualClockScope scope;
    auto host = std::make_shared<View>(Rect{0, 0, 200, 100});
    CoverView::showCover(*host, nullptr, {}, 0.2);
    // The clock has not moved since showCover, so this removes a cover whose fade-in is still
    // under way.
    CoverView::removeCover(*host);
    EXPECT_FALSE(CoverView::coverView(*host));
    // Removing again with no cover present does nothing.
    CoverView::removeCover(*host);
    // Runs past the end of the interrupted fade, so that anything left of it would act while the
    // test still watches.
    runFor(scope.clock, 0.3);
}

TEST(CoverView, InputEndsAtTheCoverAndTheCoverFollowsItsHost) {
    ManualClockScope scope;
    auto host = std::make_shared<CountingView>(Rect{0, 0, 200, 100});
    CoverView::showCover(*host, gm::icons::Icons::favorite(), {}, 0.1);
    // The cover can be found at once, before its fade has run.
    auto cover = CoverView::coverView(*host);
    cover->mouseDown(mouseEvent(EventType::leftMouseDown, {10, 10}));
    gm::platform::Event wheel;
    wheel.type = EventType::scrollWheel;
    cover->scrollWheel(wheel);
    EXPECT_EQ(host->presses, 0);
    EXPECT_EQ(host->wheels, 0);
    EXPECT_TRUE(cover->acceptsFirstResponder());
    // Resizing the host alone must resize the cover and centre its icon again: (300 - 30) / 2 =
    // 135 and (240 - 30) / 2 = 105.
    host->setFrameSize({300, 240});
    EXPECT_EQ(cover->frame(), (Rect{0, 0, 300, 240}));
    auto icon = std::dynamic_pointer_cast<IconLayer>(cover->layer()->sublayers().front());
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->frame(), (Rect{135, 105, 30, 30}));
    runFor(scope.clock, 0.2);
}

// What a pinch reaches in a shown window, driven as Qt reports one: the view under it that
// takes pinches, else the window; never anything under a cover.
class PinchWindow : public gm::platform::Window {
  public:
    using Window::Window;
    int pinches = 0;
    void magnifyWithEvent(const gm::platform::Event&) override { ++pinches; }
};

// Adds up the pinch steps it receives and keeps the window location of the latest one.
class PinchCatcher : public View {
  public:
    using View::View;
    int pinches = 0;
    double magnification = 0;
    gm::platform::Point location;
    void magnifyWithEvent(const gm::platform::Event& event) override {
        ++pinches;
        magnification += event.magnification;
        location = event.locationInWindow;
    }
};

TEST(CoverView, APinchEndsAtTheCoverAndOtherwiseReachesTheViewOrTheWindow) {
    auto window = std::make_shared<PinchWindow>(Rect{40, 40, 400, 300});
    window->setContentView(std::make_shared<View>());
    // The catcher fills the left half of the window and the plain view the right half, so the
    // pinched point decides which is hit.
    auto catcher = std::make_shared<PinchCatcher>(Rect{0, 0, 200, 300});
    auto plain = std::make_shared<View>(Rect{200, 0, 200, 300});
    window->contentView()->addSubview(catcher);
    window->contentView()->addSubview(plain);
    window->makeKeyAndOrderFront();
    gm::testing::PointerDriver pointer;
    pointer.settle();

    pointer.pinch(gm::testing::at(*catcher, gm::platform::Point{50, 80}), 0.4);
    // The driver delivers the pinch in four steps. Their magnifications add up to 0.4, so a step
    // carries a change and not a running total.
    EXPECT_EQ(catcher->pinches, 4);
    EXPECT_NEAR(catcher->magnification, 0.4, 1e-9);
    EXPECT_EQ(catcher->location, (gm::platform::Point{50, 80}));
    EXPECT_EQ(window->pinches, 0);

    pointer.pinch(gm::testing::at(*plain), -0.2);
    EXPECT_EQ(window->pinches, 4) << "a pinch no view takes ends at the window";

    // With a duration of 0 the cover needs no fade time; this test runs without a manual clock.
    CoverView::showCover(*catcher, nullptr, {}, 0);
    pointer.settle();
    pointer.pinch(gm::testing::at(*catcher), 0.4);
    // Both counters still hold the 4 from the earlier pinches: the covered view got nothing, and
    // neither did the window behind it.
    EXPECT_EQ(catcher->pinches, 4);
    EXPECT_EQ(window->pinches, 4);
    window->close();
}

}  // namespace
