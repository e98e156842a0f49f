// SPDX-License-Identifier: MIT
// The preferences reach every open picture window, and the program's wiring opens the
// preferences window on the asked page.

#include <gtest/gtest.h>

#include "app/app_services.h"
#include "controller_fakes.h"
#include "platform/dispatch/dispatch.h"
#include "preferences/app_preferences_host.h"
#include "preferences/preferences_opener.h"

namespace gm::preferences {
namespace {

using app::PictureController;
using app::PictureControllerPtr;
using app::controller_testing::ControllerTest;
using app::controller_testing::FakeWindowPort;
using foundation::WindowPosition;

// Checks that a preference change made through AppPreferencesHost reaches the windows of the
// controllers its source returns, and that install() connects the program to the preferences
// window. The fixture opens two picture controllers over fake window ports, which record what they
// are told; tests act on a host and then read the ports in made. The shared host and the opener
// outlive a test, so TearDown() resets both after closing the controllers.
class AppHostTest : public ControllerTest {
  protected:
    void SetUp() override {
        ControllerTest::SetUp();
        for (int i = 0; i < 2; ++i) controllers.push_back(PictureController::init());
        settle();
        // Tests index made[0] and loop over made, so a fixture without both windows stops here.
        ASSERT_EQ(made.size(), 2u);
    }
    void TearDown() override {
        for (const auto& c : controllers) {
            // One test puts a null into the list.
            if (c) c->close();
        }
        controllers.clear();
        PreferencesHost::setShared(nullptr);
        app::setPreferencesOpener(nullptr);
        ControllerTest::TearDown();
    }
    AppPreferencesHost host() {
        // The source returns a copy of the list as it stands when called, and it captures the
        // fixture, which must outlive the host.
        return AppPreferencesHost([this] { return controllers; });
    }

    std::vector<PictureControllerPtr> controllers;
};

TEST_F(AppHostTest, EachPreferenceReachesEveryWindow) {
    struct Case {
        const char* name;
        std::function<void(PreferencesHost&)> act;
        std::function<bool(const FakeWindowPort&)> reached;
    };
    // The cases run in order on the same two windows. The last one can expect exactly one relayout
    // because nothing before it causes any.
    const std::vector<Case> cases = {
        {"shadow off", [](PreferencesHost& h) { h.setWindowShadow(false); },
         [](const FakeWindowPort& p) { return p.shadow == false; }},
        {"shadow on", [](PreferencesHost& h) { h.setWindowShadow(true); },
         [](const FakeWindowPort& p) { return p.shadow == true; }},
        {"grid on", [](PreferencesHost& h) { h.setTransparencyGrid(true); },
         [](const FakeWindowPort& p) { return p.transparencyGrid == true; }},
        {"grid off", [](PreferencesHost& h) { h.setTransparencyGrid(false); },
         [](const FakeWindowPort& p) { return p.transparencyGrid == false; }},
        {"move right smaller",
         [](PreferencesHost& h) { h.moveWindows(WindowPosition::right, true, true); },
         [](const FakeWindowPort& p) {
             return !p.moves.empty() && p.moves.back().position == WindowPosition::right &&
                    p.moves.back().fitColumn && p.moves.back().smaller;
         }},
        {"move left", [](PreferencesHost& h) { h.moveWindows(WindowPosition::left, true, false); },
         [](const FakeWindowPort& p) {
             return !p.moves.empty() && p.moves.back().position == WindowPosition::left &&
                    !p.moves.back().smaller;
         }},
        {"scale level", [](PreferencesHost& h) { h.setThumbnailScaleLevel(30); },
         [](const FakeWindowPort& p) { return p.relayouts == 1; }},
    };
    auto h = host();
    for (const auto& c : cases) {
        c.act(h);
        for (const auto& port : made) EXPECT_TRUE(c.reached(*port)) << c.name;
    }
}

TEST_F(AppHostTest, ControllersWithoutWindowsAndEmptySourcesAreLeftAlone) {
    // A controller whose window is gone, and a hole in the list, between the two windows.
    controllers.insert(controllers.begin() + 1, std::make_shared<PictureController>());
    // Both inserts go to index 1, so the list becomes window, null, windowless controller, window.
    // The last window shows that the host gets past both.
    controllers.insert(controllers.begin() + 1, nullptr);
    // Windows are placed once as they open.
    const std::size_t placed = made[0]->moves.size();
    auto h = host();
    h.moveWindows(WindowPosition::center, true, false);
    h.setThumbnailScaleLevel(0);
    for (const auto& port : made) {
        // One move from moveWindows() on top of the opening ones, and one relayout from the scale
        // level.
        EXPECT_EQ(port->moves.size(), placed + 1);
        EXPECT_EQ(port->relayouts, 1);
    }

    // Without a delegate, or without any source, nothing happens and nothing fails.
    AppPreferencesHost lone;
    lone.setTransparencyGrid(true);
    AppPreferencesHost none(nullptr);
    none.setWindowShadow(true);
    for (const auto& port : made) {
        // Neither value was set earlier in this test, so an optional still empty shows that no
        // call arrived.
        EXPECT_FALSE(port->transparencyGrid.has_value());
        EXPECT_FALSE(port->shadow.has_value());
    }
}

TEST_F(AppHostTest, InstallSetsTheHostAndOpensTheAskedPage) {
    install();
    ASSERT_NE(PreferencesHost::shared(), nullptr);
    const auto open = app::AppServices::real().openPreferences;
    struct Case {
        int page;
        int shown;
    };
    // Pages 0 to 2 are shown as asked; 7 and -1 lie outside them and show page 0.
    for (const Case c : {Case{2, 2}, Case{1, 1}, Case{0, 0}, Case{7, 0}, Case{-1, 0}}) {
        open(c.page);
        const auto controller = openPreferencesController();
        ASSERT_TRUE(controller);
        EXPECT_EQ(controller->navButton()->selectedIndex(), c.shown) << c.page;
    }
    openPreferencesController()->window()->close();
    // Work queued by the close has to run before the controller is expected to be gone.
    platform::drainMainQueue();
    EXPECT_FALSE(openPreferencesController());
}

}  // namespace
}  // namespace gm::preferences
