// SPDX-License-Identifier: MIT
// What each press of Esc does.

#include <gtest/gtest.h>

#include "app/esc_order.h"

using namespace gm::app;

// Checks escStep against a table of states, where the earliest flag that applies decides the step
// and an all-false state closes the window.
TEST(EscOrder, FirstMatchWins) {
    struct Case {
        EscState state;
        EscStep step;
    };
    // The fourth flag does nothing alone: with the fifth it gives fitPicture, with only the sixth
    // backToGrid, by itself closeWindow.
    const Case cases[] = {
        {{true, true, true, true, true, true}, EscStep::leaveFullScreen},
        {{false, true, true, true, true, true}, EscStep::hideInspector},
        {{false, false, true, true, true, true}, EscStep::hideNavigation},
        {{false, false, false, true, true, true}, EscStep::fitPicture},
        {{false, false, false, true, false, true}, EscStep::backToGrid},
        {{false, false, false, true, false, false}, EscStep::closeWindow},
        {{false, false, false, true, true, false}, EscStep::fitPicture},
        {{false, false, false, false, false, true}, EscStep::closeWindow},
        {{}, EscStep::closeWindow},
    };
    for (const auto& c : cases) EXPECT_EQ(escStep(c.state), c.step);
}
