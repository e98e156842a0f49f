// SPDX-License-Identifier: MIT
// Tween: restart semantics, lifetime, view, window and layer animations, paced by a manual
// frame clock.

#include <gtest/gtest.h>

#include <string>

#include "foundation/tween.h"
#include "platform/dispatch/dispatch.h"
#include "platform/dispatch/timers.h"

using namespace gm::foundation;
using gm::platform::AffineTransform;
using gm::platform::Layer;
using gm::platform::ManualClockScope;
using gm::platform::Point;
using gm::platform::Rect;
using gm::platform::View;
using gm::platform::Window;

namespace {

// Checks Tween by simulated time: nothing moves until a test fires a frame, so callback counts and
// positions at a given instant are exact. Tests start a tween or one of the static window and
// layer animations, step the clock with run(), then read counters, weak pointers or the animated
// object's state. The fixture owns the clock, and googletest builds a new fixture for each test,
// so no elapsed time carries over. Tests that need a key window go through makeKey() and skip
// where there is none.
class TweenTest : public ::testing::Test {
  protected:
    // Moves time on in frames of `step` seconds, running each frame's callbacks.
    void run(double seconds, double step = 1.0 / 60) {
        // The 1e-9 slack absorbs rounding in the summed steps, which could otherwise add a frame.
        // A length that is no multiple of the step rounds up to a whole frame; run(0.5, 0.5) fires
        // exactly one.
        for (double t = 0; t < seconds - 1e-9; t += step) {
            // Time moves before the frame fires, so callbacks see the end of the step: the first
            // 0.25 step of a one-second tween reports 0.25, not 0.
            time.clock.advance(step);
            time.clock.fireFrame();
        }
    }
    // Makes the window the key window; false where the window system cannot.
    static bool makeKey(const std::shared_ptr<Window>& window) {
        window->makeKeyAndOrderFront();
        // The wait is bounded, and the state is read again after it, so a timeout comes back as
        // false instead of hanging the test.
        gm::platform::runMainUntil([&] { return window->isKeyWindow(); }, 2);
        return window->isKeyWindow();
    }
    ManualClockScope time;
};

TEST(TweenBounce, OffsetsFollowTheSegments) {
    const struct {
        // Progress, signed distance and the expected offset. With 30 the peaks halve, 30, 15 and
        // 7.5, at progress 0.4, 0.784 and 0.92224. A negative distance mirrors the sign, and with
        // 1.5 the motion is already over at 0.7.
        double p, d, offset;
    } cases[] = {
        {0, 30, 0},         {0.4, 30, 30},      {0.52, 30, 7.5}, {0.784, 30, 15},
        {0.92224, 30, 7.5}, {0.923, 30, 0},     {1, 30, 0},      {0.4, -30, -30},
        {0.4, 1.5, 1.5},    {0.52, 1.5, 0.375}, {0.7, 1.5, 0},   {0.2, 30, 22.5},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Tween::bounceOffset(c.p, c.d), c.offset, 1e-6) << c.p << " " << c.d;
    }
}

TEST_F(TweenTest, RestartingRunsOnStopDropsTheEarlierEndAndRunsOnlyTheNewEnd) {
    auto tween = Tween::init();
    int stops = 0, firstEnds = 0, secondEnds = 0;
    tween->onStop = [&] { ++stops; };
    tween->start(1, [&] { ++firstEnds; });
    run(0.5);
    tween->start(1, [&] { ++secondEnds; });
    // No frame has fired since the restart, so onStop must have run inside start() itself.
    EXPECT_EQ(stops, 1);
    // This is 1.1 s after the first start but only 0.6 s into the second: a surviving first end
    // would show up, and the new one is not yet due.
    run(0.6);
    EXPECT_EQ(secondEnds, 0);
    run(0.5);
    EXPECT_EQ(firstEnds, 0);
    EXPECT_EQ(secondEnds, 1);
    EXPECT_FALSE(tween->isRunning());
}

TEST_F(TweenTest, TicksReportTheElapsedFractionWhateverTheCurve) {
    std::vector<float> ticks;
    auto tween = Tween::initWithTick([&](float p) { ticks.push_back(p); });
    tween->start(1, {}, AnimationCurve::easeIn);
    run(0.25, 0.25);
    // Three of these four frames complete the second; the extra one checks that the last reported
    // value stays at 1.
    run(1, 0.25);
    // An assertion that stops the test, because the indexing and back() below need a filled
    // vector.
    ASSERT_GE(ticks.size(), 4u);
    EXPECT_FLOAT_EQ(ticks[0], 0.25f);
    EXPECT_FLOAT_EQ(ticks.back(), 1.0f);
}

TEST_F(TweenTest, AStartedTweenKeepsItselfAliveUntilItEnds) {
    bool ended = false;
    std::weak_ptr<Tween> weak;
    {
        auto tween = Tween::init();
        weak = tween;
        // The local pointer goes at the end of this block, so afterwards only what start() set up
        // can hold the tween.
        tween->start(0.1, [&] { ended = true; });
    }
    EXPECT_FALSE(weak.expired());
    run(0.2);
    EXPECT_TRUE(ended);
    EXPECT_TRUE(weak.expired());
}

TEST_F(TweenTest, StopRunsOnStopAndReleasesTheTween) {
    auto tween = Tween::init();
    bool stopped = false, ended = false;
    tween->onStop = [&] { stopped = true; };
    tween->start(1, [&] { ended = true; });
    run(0.1);
    tween->stop();
    // Runs well past the original end at 1 s, so an end callback that outlived stop() would be
    // caught.
    run(2);
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(ended);
    EXPECT_FALSE(tween->isRunning());
}

// A fire-and-forget tween is held only by its pending frame while it runs: a tick that stops it
// must still be able to use its own captures afterwards.
TEST_F(TweenTest, ATickThatStopsItsUnownedTweenFinishesItsTick) {
    std::string seen;
    bool stopped = false;
    {
        auto tween = Tween::init();
        // A raw pointer, because a shared one captured in the tween's own onTick would form a
        // cycle and keep the tween alive forever.
        Tween* raw = tween.get();
        tween->onStop = [&] { stopped = true; };
        // The label is stored in the closure itself, so reading it after stop() works only if the
        // tween, and onTick with it, still exists at that point.
        tween->onTick = [raw, &seen, label = std::string("ticked after stop")](float) {
            raw->stop();
            seen = label;
        };
        tween->start(1);
    }
    run(0.1);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(seen, "ticked after stop");
}

// Nothing but the frame holds a stopped, forgotten tween: it goes with that frame.
TEST_F(TweenTest, AStoppedForgottenTweenIsFreedByItsNextFrame) {
    std::weak_ptr<Tween> weak;
    {
        auto tween = Tween::init();
        weak = tween;
        tween->start(1);
    }
    run(0.1);
    ASSERT_FALSE(weak.expired());
    // The pointer from lock() is a temporary that dies with this statement, so it does not prolong
    // the tween's life.
    weak.lock()->stop();
    // Fired without advancing the clock: the release depends on the frame arriving, not on time
    // passing.
    time.clock.fireFrame();
    EXPECT_TRUE(weak.expired());
}

// A window closed while its animation runs, in a program whose frame clock then stops (as at
// exit, or as a test's clock does): the tween and the window it moved are both freed.
TEST(TweenLifetime, AClockThatGoesAwayFreesItsRunningTweensAndWhatTheyHold) {
    std::weak_ptr<Tween> weakTween;
    std::weak_ptr<Window> weakWindow;
    {
        // The clock is local to this block instead of coming from the fixture, so it is destroyed
        // before the final expectations run.
        ManualClockScope time;
        auto window = std::make_shared<Window>(Rect{0, 0, 100, 100});
        weakWindow = window;
        Tween::animateWindow(window, {}, {100, 40, 200, 100}, 0.5, 1);
        auto tween = Tween::initWithTick([window](float) {});
        weakTween = tween;
        tween->start(1);
        tween.reset();
        time.clock.advance(0.2);
        time.clock.fireFrame();
        window->close();
        window.reset();
        // The test's own pointers are gone and the window is closed, yet the running animations
        // still hold it; otherwise the checks after the block would prove nothing.
        EXPECT_FALSE(weakWindow.expired());
    }
    EXPECT_TRUE(weakTween.expired());
    EXPECT_TRUE(weakWindow.expired());
}

TEST_F(TweenTest, ViewTweensMoveTheViewAndNeverTick) {
    auto view = std::make_shared<View>(Rect{0, 0, 10, 10});
    auto tween = Tween::initWithView(view, {100, 50, 20, 10});
    int ticks = 0;
    tween->onTick = [&](float) { ++ticks; };
    tween->start(1);
    run(0.5, 0.5);
    // Halfway from x 0 to 100 and from width 10 to 20.
    EXPECT_DOUBLE_EQ(view->frame().x(), 50);
    EXPECT_DOUBLE_EQ(view->frame().width(), 15);
    run(1, 0.5);
    EXPECT_EQ(view->frame(), (Rect{100, 50, 20, 10}));
    EXPECT_EQ(ticks, 0);
}

TEST_F(TweenTest, ShakingMovesTheKeyWindowLeftOnlyAndEndsAtItsOrigin) {
    auto window = std::make_shared<Window>(Rect{200, 200, 100, 100});
    if (!makeKey(window)) GTEST_SKIP() << "no key window on this platform";
    double leftmost = 200, rightmost = 200;
    bool ended = false;
    Tween::shakeWindow(
        window, [&] { ended = true; }, 20, 0.5);
    // One frame per pass, so the extremes are sampled along the way. The 40 frames last about 0.67
    // s, beyond the 0.5 s shake.
    for (int i = 0; i < 40; ++i) {
        run(1.0 / 60);
        leftmost = std::min(leftmost, window->frame().x());
        rightmost = std::max(rightmost, window->frame().x());
    }
    EXPECT_TRUE(ended);
    EXPECT_EQ(rightmost, 200);
    // The distance of 20 puts the limit at 180; the looser bound of 185 allows for a peak that
    // falls between two frames.
    EXPECT_LT(leftmost, 185);
    EXPECT_GE(leftmost, 180);
    EXPECT_DOUBLE_EQ(window->frame().x(), 200);
}

TEST_F(TweenTest, WindowsThatAreNotKeyAreNeitherShakenNorBounced) {
    auto window = std::make_shared<Window>(Rect{200, 200, 100, 100});
    bool ended = false;
    Tween::shakeWindow(
        window, [&] { ended = true; }, 20, 0.5);
    Tween::bounceWindow(
        window, AnimateFlags::left, [&] { ended = true; }, 30, 0.5);
    run(1);
    // The end callback is dropped as well, unlike a bounce without a direction on a key window,
    // which still runs it.
    EXPECT_FALSE(ended);
    EXPECT_EQ(window->frame(), (Rect{200, 200, 100, 100}));
}

TEST_F(TweenTest, BouncingWithoutADirectionRunsTheEndAndMovesNothing) {
    auto window = std::make_shared<Window>(Rect{200, 200, 100, 100});
    if (!makeKey(window)) GTEST_SKIP() << "no key window on this platform";
    int ends = 0;
    Tween::bounceWindow(
        window, AnimateFlags::none, [&] { ++ends; }, 30, 0.5);
    Tween::bounceWindow(
        window, AnimateFlags::pop, [&] { ++ends; }, 30, 0.5);
    // Both ends ran during the calls, as no frame has fired yet. A counter rather than a flag
    // would also reveal a callback that ran twice.
    EXPECT_EQ(ends, 2);
    Tween::bounceWindow(
        window, AnimateFlags::down, [&] { ++ends; }, 30, 0.5);
    run(0.2, 0.2);  // progress 0.4: the end of the first rise
    EXPECT_NEAR(window->frame().y(), 200 - 30, 1e-4);
    EXPECT_EQ(window->frame().x(), 200);
    run(0.4);
    EXPECT_EQ(ends, 3);
    EXPECT_EQ(window->frame().origin, (Point{200, 200}));
}

TEST_F(TweenTest, AnimatingAWindowToItsOwnFrameAndAlphaEndsAtOnce) {
    auto window = std::make_shared<Window>(Rect{0, 0, 100, 100});
    bool ended = false;
    Tween::animateWindow(
        window, [&] { ended = true; }, {0, 0, 100, 100}, 1, 0.3);
    // No frame is fired here: with nothing to change, the end runs inside the call and the 0.3 s
    // duration is not waited for.
    EXPECT_TRUE(ended);
}

TEST_F(TweenTest, AnimatingAWindowMovesAndFadesIt) {
    auto window = std::make_shared<Window>(Rect{0, 0, 100, 100});
    bool ended = false;
    Tween::animateWindow(
        window, [&] { ended = true; }, {100, 40, 200, 100}, 0.5, 1);
    run(0.5, 0.5);
    // Midpoints at half time: x from 0 to 100 gives 50, width from 100 to 200 gives 150, alpha
    // from 1 to 0.5 gives 0.75.
    EXPECT_DOUBLE_EQ(window->frame().x(), 50);
    EXPECT_DOUBLE_EQ(window->frame().width(), 150);
    EXPECT_DOUBLE_EQ(window->alphaValue(), 0.75);
    run(1, 0.5);
    EXPECT_TRUE(ended);
    EXPECT_EQ(window->frame(), (Rect{100, 40, 200, 100}));
    EXPECT_DOUBLE_EQ(window->alphaValue(), 0.5);
}

TEST_F(TweenTest, ShowingALayerHoldsTheStartForAFrameThenSwellsAndSettles) {
    auto layer = std::make_shared<Layer>();
    bool done = false;
    Tween::showLayer(
        layer, [&] { done = true; }, 1);
    EXPECT_EQ(layer->presentation().opacity, 0);
    EXPECT_EQ(layer->presentation().transform, AffineTransform::scaling(0.5, 0.5));
    time.clock.fireFrame();  // the frame that shows the start values; the animation begins
    // The clock stood still for the frame before, so this reaches 0.7 of the one-second animation,
    // where the swell peaks at 1.12.
    run(0.7, 0.05);
    EXPECT_NEAR(layer->presentation().transform.a, 1.12, 1e-9);
    EXPECT_NEAR(layer->presentation().opacity, 1, 1e-9);
    EXPECT_FALSE(done);
    run(0.35, 0.05);
    EXPECT_TRUE(done);
    EXPECT_EQ(layer->presentation().transform, AffineTransform::identity());
}

TEST_F(TweenTest, PulsingSwellsThenSettlesAtTheGivenScaleAndOpacity) {
    auto layer = std::make_shared<Layer>();
    bool done = false;
    Tween::pulseLayer(
        layer, 0.0f, [&] { done = true; }, 0.5, 0.5, 1);
    // Unlike showLayer, no start frame is fired first: the peak is expected 0.3 s after the call.
    run(0.3, 0.05);
    EXPECT_NEAR(layer->presentation().transform.a, 1.12, 1e-9);
    run(0.75, 0.05);
    EXPECT_TRUE(done);
    EXPECT_EQ(layer->presentation().transform, AffineTransform::scaling(0.5, 0.5));
    EXPECT_EQ(layer->presentation().opacity, 0);
}

TEST_F(TweenTest, FadingALayerEndsClearThenCompletes) {
    auto layer = std::make_shared<Layer>();
    bool done = false;
    Tween::fadeLayer(
        layer, [&] { done = true; }, 0.2);
    run(0.1, 0.1);
    // Only strict bounds are checked at half time, which leaves the fade's curve open.
    EXPECT_GT(layer->presentation().opacity, 0);
    EXPECT_LT(layer->presentation().opacity, 1);
    run(0.2, 0.1);
    EXPECT_TRUE(done);
    EXPECT_EQ(layer->presentation().opacity, 0);
}

}  // namespace
