// SPDX-License-Identifier: MIT
// The scroll gesture's axis, thresholds, repeats and zoom steps.

#include <gtest/gtest.h>

#include "app/scroll_rules.h"

using namespace gm::app::scroll;
using gm::foundation::AnimateFlags;

// The cases turn raw scroll distances into an axis and a direction through read(), whose result
// the later tests hand to the action and zoom rules. A gesture is horizontal when |dx| is more
// than 1.4 times |dy|: 14 over 10 is exactly 1.4 and stays vertical, 14.1 over 10 does not. With
// no vertical part the axis is horizontal even when dx is zero too, and that empty gesture points
// right. Positive dy points down and negative dy up.
TEST(ScrollRules, AxisNeedsARatioAbovePointFour) {
    struct Case {
        double dx, dy;
        bool horizontal;
        AnimateFlags direction;
    };
    for (const auto& c :
         {Case{14, 10, false, AnimateFlags::down}, Case{14.1, 10, true, AnimateFlags::right},
          Case{-3, 0, true, AnimateFlags::left}, Case{0, 0, true, AnimateFlags::right},
          Case{1, -5, false, AnimateFlags::up}}) {
        const auto r = read(c.dx, c.dy, true, false);
        EXPECT_EQ(r.horizontal, c.horizontal) << c.dx << "," << c.dy;
        EXPECT_EQ(r.direction, c.direction) << c.dx << "," << c.dy;
    }
}

// The third argument of read() tells a trackpad (true) from a wheel (false), the fourth whether
// shift is held. Shift changes the binding but not the axis. Three wheel notches give an amount of
// 12, four to a notch, while the direction is kept apart in sign.
TEST(ScrollRules, ModifiersPickTheShiftBindingsAndTheWheelScales) {
    EXPECT_EQ(read(20, 1, true, false).binding, Binding::scrollX);
    EXPECT_EQ(read(20, 1, true, true).binding, Binding::shiftScrollX);
    EXPECT_EQ(read(1, 20, true, false).binding, Binding::scrollY);
    EXPECT_EQ(read(1, 20, true, true).binding, Binding::shiftScrollY);
    EXPECT_EQ(read(0, 3, false, false).amount, 12);
    EXPECT_EQ(read(0, -3, true, false).sign, -1);
}

// The first action of a gesture hardly waits, since 0.01 s is enough, but it needs more than 10
// points: 11 act and 10 do not.
TEST(ScrollRules, TrackpadActsOnceThenRepeatsSlowly) {
    const auto eleven = read(0, 11, true, false);
    EXPECT_TRUE(commandActs(eleven, {true, false, true, false, 0.01}, false));
    EXPECT_FALSE(commandActs(read(0, 10, true, false), {true, false, true, false, 0.01}, false));
    // After an action: more than 0.5 s and more than 30 points.
    EXPECT_FALSE(commandActs(read(0, 40, true, false), {false, false, true, false, 0.5}, false));
    EXPECT_FALSE(commandActs(read(0, 30, true, false), {false, false, true, false, 0.6}, false));
    EXPECT_TRUE(commandActs(read(0, 31, true, false), {false, false, true, false, 0.51}, false));
}

// With the second flag set and 0.1 s gone, two notches (amount 8) do nothing and three (amount 12)
// act, although a single notch acts at the start.
TEST(ScrollRules, WheelNotchActsAtOnceButNotAtTheEnd) {
    const auto notch = read(0, 1, false, false);
    EXPECT_TRUE(commandActs(notch, {true, false, false, false, 0}, false));
    EXPECT_FALSE(commandActs(read(0, 2, false, false), {true, true, false, false, 0.1}, false));
    EXPECT_TRUE(commandActs(read(0, 3, false, false), {true, true, false, false, 0.1}, false));
}

// Momentum acts when the last argument says that the command switches pictures. The distance it
// needs falls as time passes: 300 points are too few at 0.45 s, yet 60 are enough at 0.6 s.
TEST(ScrollRules, MomentumOnlySwitchesPictures) {
    const Moment m{false, false, true, true, 0.45};
    EXPECT_FALSE(commandActs(read(0, 500, true, false), m, false));
    EXPECT_TRUE(commandActs(read(0, 500, true, false), m, true));
    EXPECT_FALSE(commandActs(read(0, 300, true, false), m, true));
    EXPECT_TRUE(commandActs(read(0, 60, true, false), {false, false, true, true, 0.6}, true));
    EXPECT_TRUE(commandActs(read(0, 701, true, false), {false, false, true, true, 0.31}, true));
}

// Scrolling down adds columns and scrolling up removes them, within 1 to 20. 1300 points are worth
// three columns: 3 becomes 6, 3 - 3 = 0 is held at 1, and 19 + 3 = 22 is held at 20. A result of
// nullopt means no change.
TEST(ScrollRules, GridZoomAddsColumnsWithinBounds) {
    const Moment first{true, false, true, false, 0};
    EXPECT_EQ(gridColumns(read(0, 1300, true, false), first, 3), 6);
    EXPECT_EQ(gridColumns(read(0, -1300, true, false), first, 3), 1);
    EXPECT_EQ(gridColumns(read(0, 1300, true, false), first, 19), 20);
    EXPECT_EQ(gridColumns(read(0, 10, true, false), first, 3), std::nullopt);
    EXPECT_EQ(gridColumns(read(0, 11, true, false), first, 3), 4);
    // Later actions need more than 100 points and more than 0.05 s.
    EXPECT_EQ(gridColumns(read(0, 90, true, false), {false, false, true, false, 0.1}, 3),
              std::nullopt);
    EXPECT_EQ(gridColumns(read(0, 200, true, false), {false, false, true, false, 0.04}, 3),
              std::nullopt);
    // Both later thresholds are met here, so it is the momentum flag alone that stops the zoom.
    EXPECT_EQ(gridColumns(read(0, 200, true, false), {false, false, true, true, 0.2}, 3),
              std::nullopt);
}

// The step is the signed distance times 0.001, so 50 points give 0.05. The first two lines
// dereference the result and so need a value; too short a distance, or a later action after just
// 0.05 s, gives nullopt.
TEST(ScrollRules, PictureZoomStepsByAThousandth) {
    const Moment first{true, false, true, false, 0};
    EXPECT_DOUBLE_EQ(*pictureZoomStep(read(0, 50, true, false), first), 0.05);
    EXPECT_DOUBLE_EQ(*pictureZoomStep(read(0, -50, true, false), first), -0.05);
    EXPECT_EQ(pictureZoomStep(read(0, 1, true, false), first), std::nullopt);
    EXPECT_EQ(pictureZoomStep(read(0, 50, true, false), {false, false, true, false, 0.05}),
              std::nullopt);
}
