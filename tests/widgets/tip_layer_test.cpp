// SPDX-License-Identifier: MIT
#include "widgets/tip_layer.h"

#include <gtest/gtest.h>

#include "platform/views/event_monitor.h"

namespace gm::widgets {
namespace {

using platform::EventMonitors;
using platform::EventType;
using platform::ManualClockScope;

// Below the rect, y is 200 - 10 - 27 = 163, and x centres the tip on the rect: 120 - 30 = 90. A
// rect at y 5 has no room under it, so the tip goes above: 5 + 20 + 10 = 35.
TEST(TipLayerTest, PlacementTable) {
    const Rect parent{0, 0, 400, 300};
    const Size size{60, 27};
    struct Case {
        const char* name;
        Rect rect;
        Rect frame;
    };
    // The clamped cases: on the left 5 - 30 = -25 becomes 0, on the right 395 - 30 = 365 becomes
    // 400 - 60 = 340, and at the top 305 becomes 300 - 27 = 273.
    const Case cases[] = {
        // y-up: room under the rect (its minY 200 > 27 + 10): 10 points below it.
        {"below", {100, 200, 40, 20}, {90, 163, 60, 27}},
        {"above when the rect's bottom is low", {100, 5, 40, 20}, {90, 35, 60, 27}},
        {"kept inside on the left", {0, 200, 10, 20}, {0, 163, 60, 27}},
        {"kept inside on the right", {390, 200, 10, 20}, {340, 163, 60, 27}},
        {"kept inside at the top", {100, 5, 40, 290}, {90, 273, 60, 27}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TipLayer::placement(size, c.rect, parent), c.frame) << c.name;
    }
    // Wider than the parent: exactly as wide, inside it.
    EXPECT_EQ(TipLayer::placement({500, 27}, {100, 200, 40, 20}, parent), Rect(0, 163, 400, 27));
}

// Holds the parent, the tip and the manual clock, which is declared first and so outlives both
// layers.
struct TipFixture {
    ManualClockScope time;
    std::shared_ptr<Layer> parent = std::make_shared<Layer>();
    std::shared_ptr<TipLayer> tip = std::make_shared<TipLayer>();
    TipFixture() { parent->setFrame({0, 0, 400, 300}); }
    // Runs the timers that fall due first and then a frame, so what they start is also seen by the
    // frame.
    void pass(double seconds) {
        time.clock.advance(seconds);
        time.clock.fireFrame();
    }
    // Attached to the parent, whatever the opacity: a tip that is fading out still counts as shown
    // until it is taken off.
    bool shown() const { return tip->superlayer() == parent; }
    // Sends the move through the event monitors, the way the tip hears of it while it is shown.
    static void move(Point at) {
        Event e;
        e.type = EventType::mouseMoved;
        e.locationInWindow = at;
        EXPECT_TRUE(EventMonitors::filter(e));  // never consumed
    }
};

TEST(TipLayerTest, ShowsAfterTheDelayAndHidesAfterTheDuration) {
    TipFixture f;
    f.tip->show(f.parent, "Rotate", {100, 200, 40, 20}, TipLayer::kDefaultDelay,
                TipLayer::kDefaultDuration);
    // Just short of the delay of 1.2 seconds; the next step passes it.
    f.pass(1.19);
    EXPECT_FALSE(f.shown());
    f.pass(0.02);
    ASSERT_TRUE(f.shown());
    EXPECT_TRUE(f.tip->isMonitoring());
    // The box is 10 points wider than the text on each side.
    EXPECT_EQ(f.tip->frame().width(), f.tip->textSize().width + 20);
    f.pass(29.9);
    EXPECT_TRUE(f.shown());
    f.pass(0.2);  // the duration ends: the fade starts
    // The opacity reads 0 and the monitoring ends as soon as the fade starts; the layer itself is
    // removed only when the fade is over.
    EXPECT_EQ(f.tip->opacity(), 0);
    EXPECT_FALSE(f.tip->isMonitoring());
    f.pass(0.1);
    f.pass(0.15);
    EXPECT_FALSE(f.shown());
}

TEST(TipLayerTest, HideDuringTheDelayCancelsTheShow) {
    TipFixture f;
    f.tip->show(f.parent, "Sort", {100, 200, 40, 20}, 1.2, 30);
    f.tip->hide();
    f.pass(5);
    EXPECT_FALSE(f.shown());
    // The timer is cancelled and not just ignored when it fires.
    EXPECT_EQ(f.time.clock.pendingTimers(), 0u);
}

// With no delay the tip is attached inside show(), before the clock moves. A move within the rect,
// x 100 to 140 and y 200 to 220, leaves it alone.
TEST(TipLayerTest, ZeroDelayAttachesAtOnceAndAMoveOutsideHides) {
    TipFixture f;
    f.tip->show(f.parent, "Sort", {100, 200, 40, 20}, 0, 30);
    ASSERT_TRUE(f.shown());
    f.move({110, 210});  // inside the rect
    EXPECT_EQ(f.tip->opacity(), 1);
    f.move({10, 10});
    EXPECT_EQ(f.tip->opacity(), 0);
    f.pass(0.3);
    f.pass(0.1);
    EXPECT_FALSE(f.shown());
}

// The end of the first tip's fade must not remove the layer that the second show uses again, so
// the test waits past the fade.
TEST(TipLayerTest, ShowingAgainDuringTheFadeKeepsTheTip) {
    TipFixture f;
    f.tip->show(f.parent, "One", {100, 200, 40, 20}, 0, 30);
    f.tip->hide();
    f.tip->show(f.parent, "Two", {100, 200, 40, 20}, 0, 30);
    f.pass(0.3);
    f.pass(0.1);
    EXPECT_TRUE(f.shown());
    EXPECT_EQ(f.tip->text(), "Two");
}

// The old tip is gone before any time passes, without a fade, so it cannot stand at the old rect
// while the new one waits.
TEST(TipLayerTest, ShowWithADelayTakesAVisibleTipAwayAtOnce) {
    TipFixture f;
    f.tip->show(f.parent, "One", {100, 200, 40, 20}, 0, 30);
    f.tip->show(f.parent, "Two", {100, 100, 40, 20}, 1, 30);
    EXPECT_FALSE(f.shown());
    f.pass(1.01);
    EXPECT_TRUE(f.shown());
    EXPECT_EQ(f.tip->followRect(), Rect(100, 100, 40, 20));
}

TEST(TipLayerTest, AParentFreedDuringTheDelayGetsNothing) {
    TipFixture f;
    f.tip->show(f.parent, "Gone", {100, 200, 40, 20}, 1, 30);
    // Drops the fixture's reference to the parent. A tip that kept the parent alive through the
    // delay would attach itself to it.
    f.parent.reset();
    f.pass(2);
    EXPECT_FALSE(f.tip->superlayer());
}

TEST(TipLayerTest, EmptyTextGivesTheBareBox) {
    TipFixture f;
    f.tip->show(f.parent, "", {100, 200, 40, 20}, 0, 30);
    EXPECT_EQ(f.tip->textSize(), (Size{0, 0}));
    // Only the padding is left, 20 wide and 10 high.
    EXPECT_EQ(f.tip->frame().size, (Size{20, 10}));
}

}  // namespace
}  // namespace gm::widgets
