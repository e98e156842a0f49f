// SPDX-License-Identifier: MIT
// The Pin item of a real controller's window, and its entry in the overflow menu, show whether
// the window is pinned, whether or not a screen-saver service on the bus takes the display-sleep
// inhibit that pinning asks for.

#include <gtest/gtest.h>

#include <memory>

#include "app/app_services.h"
#include "app/picture_controller.h"
#include "app/picture_window.h"
#include "app/picture_window_port.h"
#include "icons/icons.h"
#include "platform/dispatch/dispatch.h"
#include "platform/power/display_sleep_inhibitor.h"
#include "support/fake_screen_saver.h"
#include "support/same_pixels.h"
#include "tool_bar_fakes.h"

namespace gm::app {
namespace {

using icons::IconId;
using platform::WindowLevel;
using testing::itemLabelled;

// What answers the inhibit: the fake service on a private bus, a bus where nothing serves it
// (a bare window manager's session), or no bus at all.
enum class Bus { service, noService, none };

struct PinCase {
    const char* what;
    Bus bus;
};

void PrintTo(const PinCase& c, std::ostream* os) {
    *os << c.what;
}

class PinFaceTest : public ::testing::TestWithParam<PinCase> {
  protected:
    void SetUp() override {
        ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
        if (GetParam().bus == Bus::service) {
            service = std::make_unique<gm::testing::FakeScreenSaver>(bus.address());
            ASSERT_TRUE(service->isServing());
        }
        inhibitor = std::make_unique<platform::DisplaySleepInhibitor>(
            GetParam().bus == Bus::none ? "unix:path=/nonexistent/bus" : bus.address());
        AppServices::current().inhibitSleep = [this](const std::string& reason) {
            return inhibitor->inhibit(reason);
        };
        AppServices::current().releaseSleep = [this](std::uint32_t cookie) {
            inhibitor->release(cookie);
        };
        PictureController::setWindowFactory(pictureWindowFactory());
    }
    void TearDown() override {
        if (controller && controller->port()) controller->port()->close();
        controller.reset();
        platform::drainMainQueue();
        PictureController::setWindowFactory(nullptr);
        AppServices::current() = _saved;
    }

    gm::testing::PrivateBus bus;
    std::unique_ptr<gm::testing::FakeScreenSaver> service;
    std::unique_ptr<platform::DisplaySleepInhibitor> inhibitor;
    std::shared_ptr<PictureController> controller;

  private:
    AppServices _saved = AppServices::current();
};

// The face an item of the icon shows in the overflow menu.
platform::Image menuFace(IconId icon) {
    return icons::Icons::named(icon)->image(PictureToolBar::itemIconSize, 0)->image;
}

TEST_P(PinFaceTest, ThePinItemAndItsMenuEntryFollowTheWindow) {
    controller = PictureController::init();
    ASSERT_TRUE(platform::runMainUntil(
        [&] { return controller->port() && controller->port()->isVisible(); }, 20));
    auto window = std::dynamic_pointer_cast<PictureWindow>(controller->port()->platformWindow());
    ASSERT_TRUE(window && window->toolBar());
    const auto& bar = window->toolBar();
    const auto pin = itemLabelled(*bar, "Pin");
    EXPECT_EQ(pin->icon(), IconId::pin);

    struct Step {
        WindowLevel level;
        IconId icon;
    };
    for (const Step step :
         {Step{WindowLevel::floating, IconId::pinned}, Step{WindowLevel::normal, IconId::pin}}) {
        SCOPED_TRACE(step.level == WindowLevel::floating ? "pinned" : "unpinned");
        controller->togglePin();
        ASSERT_EQ(window->level(), step.level);
        EXPECT_EQ(controller->isPreventingSleep(),
                  GetParam().bus == Bus::service && step.level == WindowLevel::floating);
        EXPECT_EQ(pin->icon(), step.icon);
        const auto menu = bar->buildMoreMenu();
        std::shared_ptr<platform::MenuItem> entry;
        for (const auto& item : menu->items()) {
            if (item->title() == "Pin") entry = item;
        }
        ASSERT_TRUE(entry);
        EXPECT_TRUE(gm::testing::samePixels(entry->image(), menuFace(step.icon)));
    }
}

INSTANTIATE_TEST_SUITE_P(Inhibits, PinFaceTest,
                         ::testing::Values(PinCase{"ScreenSaverService", Bus::service},
                                           PinCase{"NoScreenSaverService", Bus::noService},
                                           PinCase{"NoSessionBus", Bus::none}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace gm::app
