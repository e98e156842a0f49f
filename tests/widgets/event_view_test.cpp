// SPDX-License-Identifier: MIT
#include "widgets/event_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace gm::widgets {
namespace {

using platform::EventType;
using platform::ManualClockScope;
using platform::ScrollPhase;
using platform::TimerService;

// Feeds scripted mouse and wheel events to an EventView on a manual clock and compares two
// records: the hooks the view ran, with their times, and the events it handed on to its parent. A
// hook that returns true claims the gesture, and from then on the view's own hooks get it and the
// parent does not. Delayed hooks come from timers on the same clock, so the expected millisecond
// values are exact. A test builds a new Fixture for a case that needs time to start from 0.
int nowMs() {
    return static_cast<int>(std::lround(TimerService::current().now() * 1000));
}

// Records each hook with the time it ran (milliseconds of the manual clock).
class RecordingView : public EventView {
  public:
    // The three claim flags are what the matching hooks return, so a test decides in advance
    // whether the view takes a hold, a drag or a scroll.
    bool claimHold = false;
    bool claimDrag = false;
    bool claimScroll = false;
    bool zeroOnScrolling = false;
    // The pointer position the view sees through currentMouseLocation. The scripted mouse events
    // set no position, so this is what pointer travel is measured from.
    Point pointer;
    std::vector<std::string> log;
    std::vector<std::string> scrolls;

    void onClick(const Event&) override { note("click"); }
    void onDoubleClick(const Event&) override { note("double"); }
    // The comma operator writes the log entry first and then returns the claim.
    bool onHoldDown(const Event&) override { return note("holdDown"), claimHold; }
    void onHoldUp(const Event&) override { note("holdUp"); }
    void onHoldDragged(const Event&) override { note("holdDragged"); }
    void onRightClick(const Event&) override { note("right"); }
    bool onDragStart(const Event&) override { return note("dragStart"), claimDrag; }
    void onDragging(const Event&) override { note("dragging"); }
    void onDragEnd(const Event&) override { note("dragEnd"); }
    bool onScrollStart(const Event& event) override {
        scrolls.push_back("start " + std::to_string(int(event.scrollingDeltaY)));
        return claimScroll;
    }
    // delta and seconds are references into the view's running totals. They are recorded before
    // being zeroed, so the log shows what the view passed in.
    void onScrolling(const Event&, Point& delta, double& seconds) override {
        scrolls.push_back(describe("scrolling", delta, seconds));
        if (!zeroOnScrolling) return;
        delta = {};
        seconds = 0;
    }
    void onScrollEnd(const std::optional<Event>& event, Point delta, double seconds) override {
        // -1 stands for an end without an event, to tell it from an event whose delta is 0.
        const int last = event ? int(event->scrollingDeltaY) : -1;
        scrolls.push_back(describe("end", delta, seconds) + " last " + std::to_string(last));
    }

  protected:
    Point currentMouseLocation() const override { return pointer; }

  private:
    void note(const std::string& name) { log.push_back(name + "@" + std::to_string(nowMs())); }
    // Writes the vertical delta and the time in whole milliseconds, so expected entries are short
    // strings such as "scrolling 3 50".
    static std::string describe(const char* name, Point delta, double seconds) {
        std::ostringstream out;
        out << name << " " << delta.y << " " << std::lround(seconds * 1000);
        return out.str();
    }
};

// The next responder: records what was handed on to it.
class ParentView : public platform::View {
  public:
    std::vector<std::string> got;
    void mouseDown(const Event&) override { got.push_back("down"); }
    void mouseUp(const Event&) override { got.push_back("up"); }
    void mouseDragged(const Event&) override { got.push_back("dragged"); }
    void rightMouseUp(const Event&) override { got.push_back("rup"); }
    void rightMouseDragged(const Event&) override { got.push_back("rdragged"); }
    void scrollWheel(const Event& e) override {
        got.push_back("scroll " + std::to_string(int(e.scrollingDeltaY)));
    }
};

struct Fixture {
    // Declared first so that the manual clock is in place before the views are built and outlives
    // them when members are destroyed in reverse order.
    ManualClockScope time;
    std::shared_ptr<ParentView> parent = std::make_shared<ParentView>();
    std::shared_ptr<RecordingView> view = std::make_shared<RecordingView>();
    // As the superview, the parent is next in line for events the view hands on.
    Fixture() { parent->addSubview(view); }

    static Event mouse(EventType type, int clicks = 0) {
        Event e;
        e.type = type;
        e.clickCount = clicks;
        return e;
    }
    // Steps: "P2" press with click count 2, "R2" its release, "D" drag, "RD" right drag,
    // "RU" right release, "T0.4" let 0.4 s pass, "M3,0" move the pointer without an event.
    void run(const std::string& script) {
        std::istringstream steps(script);
        for (std::string s; steps >> s;) step(s);
    }
    void step(const std::string& s) {
        // The letter-only steps are matched before the switch. "RD" and "RU" also begin with R,
        // and would otherwise reach std::stoi with no number to read.
        if (s == "D") return view->mouseDragged(mouse(EventType::leftMouseDragged));
        if (s == "RD") return view->rightMouseDragged(mouse(EventType::rightMouseDragged));
        if (s == "RU") return view->rightMouseUp(mouse(EventType::rightMouseUp, 1));
        const std::string rest = s.substr(1);
        switch (s[0]) {
            case 'P':
                return view->mouseDown(mouse(EventType::leftMouseDown, std::stoi(rest)));
            case 'R':
                return view->mouseUp(mouse(EventType::leftMouseUp, std::stoi(rest)));
            case 'T':
                return time.clock.advance(std::stod(rest));
            // Moves the pointer without sending an event, so the view can notice the travel only
            // by asking for the location later.
            case 'M': {
                const auto comma = rest.find(',');
                view->pointer = {std::stod(rest.substr(0, comma)),
                                 std::stod(rest.substr(comma + 1))};
                return;
            }
        }
        // Reached when no case matched; the valid steps have returned by now.
        FAIL() << "bad step " << s;
    }
};

using Log = std::vector<std::string>;

// A script with the claims in force, the hooks expected with their times, and the events the
// parent should receive.
struct GestureCase {
    const char* name;
    bool claimHold;
    bool claimDrag;
    const char* script;
    Log hooks;
    Log handedOn;
};

TEST(EventViewTest, GestureTable) {
    // A click fires 160 ms after its release: released at 50, it is due at 210, so the first
    // script stops at 209 and again at 211 to bracket it. A second release at 200 comes before
    // that and replaces the click by a double. A hold fires 400 ms after the press. Travel is
    // judged per axis: (2.9, -2.9) is about 4.1 points in a straight line yet still clicks, while
    // 3 on one axis does not.
    const GestureCase cases[] = {
        {"one click fires after the click delay",
         false,
         false,
         "P1 T0.05 R1 T0.159 T0.002",
         {"click@210"},
         {"down", "up"}},
        {"a double click fires at once and cancels the click",
         false,
         false,
         "P1 T0.05 R1 T0.1 P2 T0.05 R2 T1",
         {"double@200"},
         {"down", "up", "down", "up"}},
        {"a slow second click: click then double",
         false,
         false,
         "P1 T0.05 R1 T0.2 P2 T0.05 R2 T1",
         {"click@210", "double@300"},
         {"down", "up", "down", "up"}},
        {"a third press: double, then a click",
         false,
         false,
         "P1 T0.05 R1 T0.05 P2 T0.05 R2 T0.05 P3 T0.05 R3 T1",
         {"double@150", "click@410"},
         {"down", "up", "down", "up", "down", "up"}},
        {"an unclaimed hold still clicks",
         false,
         false,
         "P1 T1 R1 T1",
         {"holdDown@400", "click@1160"},
         {"down", "up"}},
        {"a claimed hold: drags and release go to it",
         true,
         false,
         "P1 T0.5 D T0.1 R1 T1",
         {"holdDown@400", "holdDragged@500", "holdUp@600"},
         {"down"}},
        {"a drag before the hold rules out hold and click",
         false,
         false,
         "P1 T0.1 D T1 R1 T1",
         {"dragStart@100"},
         {"down", "dragged", "up"}},
        {"a drag after an unclaimed hold rules out the click",
         false,
         false,
         "P1 T0.5 D R1 T1",
         {"holdDown@400", "dragStart@500"},
         {"down", "dragged", "up"}},
        {"a claimed drag",
         false,
         true,
         "P1 T0.1 D T0.1 D T0.1 R1 T1",
         {"dragStart@100", "dragging@100", "dragging@200", "dragEnd@300"},
         {"down"}},
        {"3 points of travel: no click, no hold",
         false,
         false,
         "P1 M3,0 T1 R1 T1",
         {},
         {"down", "up"}},
        {"under 3 points: a click",
         false,
         false,
         "P1 M2.9,-2.9 R1 T1",
         {"click@160"},
         {"down", "up"}},
        {"a plain right click", false, false, "RU", {"right@0"}, {"rup"}},
        {"a right drag: no right click", false, false, "RD RU", {}, {"rdragged", "rup"}},
        {"a left drag rules out the right click",
         false,
         false,
         "P1 D RU",
         {"dragStart@0"},
         {"down", "dragged", "rup"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh view and clock for each case, so no pending click or elapsed time carries over.
        Fixture f;
        f.view->claimHold = c.claimHold;
        f.view->claimDrag = c.claimDrag;
        f.run(c.script);
        // Most scripts end with a long wait, so a hook that should have been cancelled would have
        // had time to appear here.
        EXPECT_EQ(f.view->log, c.hooks);
        EXPECT_EQ(f.parent->got, c.handedOn);
    }
}

TEST(EventViewTest, AFreedViewGetsNoPendingClick) {
    Fixture f;
    // Leaves a click pending, since no time passes after the release.
    f.run("P1 R1");
    std::weak_ptr<RecordingView> weak = f.view;
    f.view->removeFromSuperview();
    // The parent and the fixture held the view. With both references gone it must be freed, which
    // shows that the waiting timer does not keep it alive.
    f.view.reset();
    EXPECT_TRUE(weak.expired());
    f.time.clock.advance(1);  // nothing to call, nothing crashes
    EXPECT_EQ(f.time.clock.pendingTimers(), 0u);
}

// Without a phase this is a notch of a plain wheel, whose end must be found by silence; with one
// it is part of a gesture that announces its own beginning and end.
Event wheel(double dy, ScrollPhase phase = ScrollPhase::none) {
    Event e;
    e.type = EventType::scrollWheel;
    e.scrollingDeltaY = dy;
    e.phase = phase;
    return e;
}

TEST(EventViewTest, ClaimedWheelBurstEndsAfterSilenceWithItsIdleTime) {
    Fixture f;
    f.view->claimScroll = true;
    f.view->scrollWheel(wheel(1));
    f.time.clock.advance(0.05);
    f.view->scrollWheel(wheel(2));
    f.time.clock.advance(0.05);
    f.view->scrollWheel(wheel(1));
    // Polls every 32 ms: the first to find 0.1 s of silence is at 224 ms, 124 ms after.
    f.time.clock.advance(0.12);
    // The clock stands at 220 ms. The poll at 192 ms saw 92 ms of silence, too little to end the
    // burst, so there are still just the start and three scrolling entries.
    EXPECT_EQ(f.view->scrolls.size(), 4u);
    f.time.clock.advance(0.1);
    // The scrolling entries carry the summed delta and the time since the start. The end carries
    // the total of 4, but its time is the silence after the last event: 224 - 100 = 124.
    const Log expected = {"start 1", "scrolling 1 0", "scrolling 3 50", "scrolling 4 100",
                          "end 4 124 last 1"};
    EXPECT_EQ(f.view->scrolls, expected);
    EXPECT_TRUE(f.parent->got.empty());
    EXPECT_EQ(f.time.clock.pendingTimers(), 0u);
}

TEST(EventViewTest, UnclaimedWheelBurstIsHandedOnAndAskedOncePerBurst) {
    Fixture f;
    f.view->scrollWheel(wheel(1));
    f.view->scrollWheel(wheel(2));
    // Long enough for the first burst to end, so the next event is a new burst and onScrollStart
    // is asked again. An unclaimed burst gets no end hook.
    f.time.clock.advance(0.2);
    f.view->scrollWheel(wheel(3));
    f.time.clock.advance(0.2);
    EXPECT_EQ(f.view->scrolls, (Log{"start 1", "start 3"}));
    EXPECT_EQ(f.parent->got, (Log{"scroll 1", "scroll 2", "scroll 3"}));
}

TEST(EventViewTest, ZeroedSecondsRestartTheTiming) {
    Fixture f;
    f.view->claimScroll = true;
    f.view->zeroOnScrolling = true;
    f.view->scrollWheel(wheel(1));
    f.time.clock.advance(0.03);
    f.view->scrollWheel(wheel(2));
    f.time.clock.advance(0.02);
    f.view->scrollWheel(wheel(4));
    // Zeroing in the hook resets both totals. Deltas read 1, 2, 4 where sums would be 1, 3, 7, and
    // the last time is 20 ms since the previous event and not 50 since the start.
    EXPECT_EQ(f.view->scrolls,
              (Log{"start 1", "scrolling 1 0", "scrolling 2 30", "scrolling 4 20"}));
}

TEST(EventViewTest, PhaseGestureFromBeginToEnd) {
    // No momentum event is sent, so the setting must make no difference to the gesture itself.
    for (bool disableMomentum : {false, true}) {
        Fixture f;
        f.view->claimScroll = true;
        f.view->setDisableMomentumScroll(disableMomentum);
        f.view->scrollWheel(wheel(0, ScrollPhase::began));
        f.time.clock.advance(0.1);
        f.view->scrollWheel(wheel(5, ScrollPhase::changed));
        f.time.clock.advance(0.1);
        f.view->scrollWheel(wheel(7, ScrollPhase::changed));
        f.view->scrollWheel(wheel(0, ScrollPhase::cancelled));  // swallowed, no hook
        f.time.clock.advance(0.05);
        f.view->scrollWheel(wheel(0, ScrollPhase::ended));
        // Unlike a wheel notch, the begin event causes no scrolling entry. The end reports the
        // time of the whole gesture, 100 + 100 + 50 = 250, and not the silence before it.
        const Log expected = {"start 0", "scrolling 5 100", "scrolling 12 200",
                              "end 12 250 last 0"};
        EXPECT_EQ(f.view->scrolls, expected);
        EXPECT_TRUE(f.parent->got.empty());
        EXPECT_EQ(f.time.clock.pendingTimers(), 0u);  // no poll timer for phase gestures
    }
}

TEST(EventViewTest, MomentumContinuesOnlyWhenFollowed) {
    Fixture f;
    f.view->claimScroll = true;
    // A momentum event has its own phase field and leaves the ordinary phase at none.
    Event momentum = wheel(3);
    momentum.momentumPhase = ScrollPhase::changed;
    f.view->scrollWheel(wheel(0, ScrollPhase::began));
    f.view->scrollWheel(momentum);
    f.view->setDisableMomentumScroll(true);
    f.view->scrollWheel(momentum);  // swallowed: the gesture is still claimed
    // The second momentum event shows up neither here nor at the parent: with momentum disabled,
    // the claimed gesture absorbs it.
    EXPECT_EQ(f.view->scrolls, (Log{"start 0", "scrolling 3 0"}));
    EXPECT_TRUE(f.parent->got.empty());
}

TEST(EventViewTest, UnclaimedPhaseGestureIsHandedOn) {
    Fixture f;
    // The claim is decided at the begin event. Refused there, the whole gesture goes to the
    // parent, its end included, and no further hook runs.
    f.view->scrollWheel(wheel(0, ScrollPhase::began));
    f.view->scrollWheel(wheel(5, ScrollPhase::changed));
    f.view->scrollWheel(wheel(0, ScrollPhase::ended));
    EXPECT_EQ(f.view->scrolls, (Log{"start 0"}));
    EXPECT_EQ(f.parent->got, (Log{"scroll 0", "scroll 5", "scroll 0"}));
}

TEST(EventViewTest, ANewBeginReplacesAClaimedGesture) {
    Fixture f;
    f.view->claimScroll = true;
    f.view->scrollWheel(wheel(0, ScrollPhase::began));
    f.view->scrollWheel(wheel(2, ScrollPhase::changed));
    // Changes the answer for the next begin; the gesture already claimed is not affected by it.
    f.view->claimScroll = false;
    f.view->scrollWheel(wheel(1, ScrollPhase::began));
    f.view->scrollWheel(wheel(4, ScrollPhase::changed));
    // The replaced gesture gets no end entry. The new begin is asked about afresh and refused, so
    // that event and the change after it go to the parent.
    EXPECT_EQ(f.view->scrolls, (Log{"start 0", "scrolling 2 0", "start 1"}));
    EXPECT_EQ(f.parent->got, (Log{"scroll 1", "scroll 4"}));
}

}  // namespace
}  // namespace gm::widgets
