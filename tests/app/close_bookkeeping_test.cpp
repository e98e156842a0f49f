// SPDX-License-Identifier: MIT
// Controllers leave the application's list when the window they have at that time closes; the
// last one stores its grid mode.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <QTemporaryDir>

#include "app/app_delegate.h"
#include "app/app_services.h"
#include "app/picture_window_port.h"
#include "app/quit_rule.h"
#include "app/thumbnail_grid_adapter.h"
#include "foundation/config.h"
#include "foundation/config_keys.h"
#include "imaging/work_queue.h"
#include "platform/dispatch/dispatch.h"
#include "platform/files/file_path.h"
#include "platform/graphics/image.h"
#include "platform/graphics/image_file.h"
#include "platform/settings/settings_store.h"

namespace gm::app {
namespace {

namespace fs = std::filesystem;

// Checks what closing a window does to the list of controllers, the stored grid mode and the sleep
// inhibit, using real windows over a temporary folder with one picture. SetUp installs the window
// factory, the grid maker and the close observer that passes each closing window to AppDelegate;
// these are global, so TearDown unsets them. openShown gives each fixture test a controller whose
// window is visible, and the test then closes or swaps that window. The last test stands apart and
// checks the rule for quitting against the stored switch.
class CloseBookkeepingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(_dir.isValid());
        root = platform::canonicalPath(_dir.path().toStdString());
        fs::create_directories(root + "/A");
        ASSERT_TRUE(
            platform::writePng(platform::Image::filled(40, 30, 0xff3080c0u), root + "/A/1.png"));
        PictureController::setWindowFactory(pictureWindowFactory());
        setGridMaker(ThumbnailGridAdapter::make);
        platform::Window::setWillCloseObserver(
            [](platform::Window& window) { AppDelegate::postWindowWillClose(&window); });
        // A known start: a test can tell a mode stored on close from this one.
        foundation::Config::setDisplayMode(DisplayMode::solo);
    }
    void TearDown() override {
        // Goes first, while the factory and the observer are still set; the queues are then
        // emptied before those are removed.
        delegate.reset();
        platform::runMainUntil(
            [] {
                return imaging::WorkQueue::shared().runningPool().empty() &&
                       imaging::WorkQueue::shared().waitingPool().empty();
            },
            20);
        platform::drainMainQueue();
        platform::Window::setWillCloseObserver(nullptr);
        setGridMaker(nullptr);
        PictureController::setWindowFactory(nullptr);
        foundation::Config::setDisplayMode(DisplayMode::solo);
    }
    // Opens the paths and waits until the new controller's window shows.
    PictureControllerPtr openShown(const std::vector<std::string>& urls) {
        // The new controller is taken from the back of the list, so the count must rise by exactly
        // one.
        const auto count = delegate->picControllers().size();
        delegate->open(urls);
        EXPECT_EQ(delegate->picControllers().size(), count + 1);
        auto controller = delegate->picControllers().back();
        EXPECT_TRUE(platform::runMainUntil(
            [&] { return controller->port() && controller->port()->isVisible(); }, 20));
        return controller;
    }

    std::string root;
    std::unique_ptr<AppDelegate> delegate = std::make_unique<AppDelegate>();

  private:
    // Declared last and so destroyed first, by when TearDown has already dropped the delegate that
    // used its files.
    QTemporaryDir _dir;
};

TEST_F(CloseBookkeepingTest, LastWindowStoresItsGridModeAndOneOfTwoStoresNothing) {
    auto picture = openShown({root + "/A/1.png"});
    auto grid = openShown({root + "/A"});
    ASSERT_NE(grid->displayMode(), DisplayMode::solo);
    grid->setDisplayMode(DisplayMode::masonry);
    ASSERT_TRUE(platform::runMainUntil(
        [&] { return grid->displayMode() == DisplayMode::masonry && grid->port()->isVisible(); },
        20));
    // One controller is left after this close, so the stored mode stays solo; the next close
    // empties the list and stores masonry.
    picture->port()->close();
    EXPECT_EQ(delegate->picControllers().size(), 1u);
    EXPECT_EQ(foundation::Config::displayMode(), DisplayMode::solo);
    grid->port()->close();
    EXPECT_TRUE(delegate->picControllers().empty());
    EXPECT_EQ(foundation::Config::displayMode(), DisplayMode::masonry);
}

TEST_F(CloseBookkeepingTest, ClosingAPinnedWindowReleasesItsInhibitAtOnce) {
    const AppServices saved = AppServices::current();
    std::vector<std::uint32_t> released;
    // Hands out the cookie 42, so the release can be matched to this very inhibit.
    AppServices::current().inhibitSleep = [](const std::string&) { return 42u; };
    AppServices::current().releaseSleep = [&](std::uint32_t cookie) { released.push_back(cookie); };
    auto controller = openShown({root + "/A/1.png"});
    controller->togglePin();
    ASSERT_TRUE(controller->isPreventingSleep());
    controller->port()->close();
    // The test runs no event loop between the close and these checks, so the release must happen
    // within the close itself.
    EXPECT_TRUE(delegate->picControllers().empty());
    EXPECT_EQ(released, std::vector<std::uint32_t>{42});
    EXPECT_FALSE(controller->isPreventingSleep());
    AppServices::current() = saved;
}

TEST_F(CloseBookkeepingTest, ASwappedOutWindowClosingKeepsItsController) {
    auto controller = openShown({root + "/A/1.png"});
    const auto first = controller->port()->platformWindow();
    controller->setDisplayMode(DisplayMode::adaptive);
    // Both halves matter: the port must have another window and the old one must be hidden before
    // the count is checked.
    ASSERT_TRUE(platform::runMainUntil(
        [&] { return controller->port()->platformWindow() != first && !first->isVisible(); }, 20));
    EXPECT_EQ(delegate->picControllers().size(), 1u);
}

// The preferences' "Auto-exit when closing the last window" shows the stored switch, on when
// never stored: the last window's close does what the box says, for every settings file.
TEST(QuitRule, TheLastWindowEndsTheProgramAsTheAutoExitBoxSays) {
    using foundation::Config;
    auto& store = platform::SettingsStore::standard();
    const auto key = foundation::ConfigKey::autoExit;
    const auto saved = store.value(key);
    struct Case {
        std::optional<bool> stored;
        bool quits;
    };
    for (const Case& c : {Case{std::nullopt, true}, Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.stored ? (*c.stored ? "stored on" : "stored off") : "never stored");
        if (c.stored) {
            store.set(key, platform::SettingValue(*c.stored));
        } else {
            store.remove(key);
        }
        // The store is written directly, past Config, so Config is told to forget before it is
        // asked.
        Config::forgetApplicationSettings();
        EXPECT_EQ(Config::autoExit(), c.quits);  // the box
        EXPECT_EQ(quitsAfterLastWindow(), c.quits);
    }
    // A key that was absent is removed again, not stored with a default.
    if (saved) {
        store.set(key, *saved);
    } else {
        store.remove(key);
    }
    Config::forgetApplicationSettings();
}

}  // namespace
}  // namespace gm::app
