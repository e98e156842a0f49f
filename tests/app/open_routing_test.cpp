// SPDX-License-Identifier: MIT
// Where the application delegate sends an open request, and its delete confirmation.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <utility>

#include <QTemporaryDir>

#include "app/app_delegate.h"
#include "app/app_services.h"
#include "controller_fakes.h"
#include "foundation/config.h"
#include "foundation/utilities.h"
#include "imaging/image_ref_pool.h"
#include "platform/application/machine.h"
#include "platform/files/file_path.h"
#include "platform/settings/settings_store.h"

namespace gm::app::controller_testing {
namespace {

namespace fs = std::filesystem;

// Drives an application delegate against temporary picture files and checks which window each open
// request ends up in. A request runs from `open`, `openFiles`, `openRequested` or the untitled
// timer into the delegate, queues load jobs on the fake runner, and shows its result in the fake
// window port once `settle` has run. Other tests cover the turning of arguments into paths, the
// delete prompt and the pool's memory limit. Settings, services and the pool's limit are shared by
// the whole process, so a test that changes them has to put them back.
class OpenRoutingTest : public ControllerTest {
  protected:
    // The root is made canonical because the tests compare its paths as plain strings with what
    // the delegate reports; a temporary directory reached through a symbolic link would otherwise
    // not match.
    void SetUp() override {
        ControllerTest::SetUp();
        ASSERT_TRUE(_dir.isValid());
        root = platform::canonicalPath(_dir.path().toStdString());
        for (const char* file : {"A/1.jpg", "A/2.jpg", "B/1.jpg"}) {
            const fs::path path = fs::path(root) / file;
            fs::create_directories(path.parent_path());
            std::ofstream(path) << "x";
        }
        foundation::Config::setSingleWindow(false);
    }
    void TearDown() override {
        // The setting outlives the test, so it is put back here too. The delegate goes before the
        // base teardown, while the fakes its controllers work with are still set up.
        foundation::Config::setSingleWindow(false);
        delegate.reset();
        ControllerTest::TearDown();
    }
    // Opens and lets the loads and the window swaps finish.
    void open(std::optional<std::vector<std::string>> urls) {
        delegate->open(urls);
        settle();
    }
    std::string at(const char* relative) const { return root + "/" + relative; }

    std::string root;
    std::unique_ptr<AppDelegate> delegate = std::make_unique<AppDelegate>();

  private:
    QTemporaryDir _dir;
};

TEST_F(OpenRoutingTest, NoPathsMakeOneEmptyWindowOnlyWhenThereIsNone) {
    open(std::nullopt);
    ASSERT_EQ(delegate->picControllers().size(), 1u);
    EXPECT_TRUE(delegate->picControllers().front()->isBlank());
    EXPECT_TRUE(portOf(*delegate->picControllers().front()).visible);
    // The window made by the first request is still there, so a second request without paths adds
    // none.
    open(std::nullopt);
    EXPECT_EQ(delegate->picControllers().size(), 1u);
}

TEST_F(OpenRoutingTest, UntitledTimerMakesAWindowOnlyWhenNothingWasOpened) {
    EXPECT_TRUE(delegate->applicationShouldOpenUntitledFile());
    // The untitled window comes from a timer: it needs the fake clock moved by 0.06 and then the
    // queued work run.
    clock.advance(0.06);
    settle();
    EXPECT_EQ(delegate->picControllers().size(), 1u);

    auto second = std::make_unique<AppDelegate>();
    // The files are opened before the untitled call, so when the timer fires there is already a
    // controller and no blank one joins it.
    second->openFiles({at("A")});
    EXPECT_TRUE(second->applicationShouldOpenUntitledFile());
    clock.advance(0.06);
    settle();
    ASSERT_EQ(second->picControllers().size(), 1u);
    EXPECT_FALSE(second->picControllers().front()->isBlank());
}

TEST_F(OpenRoutingTest, RoutingTable) {
    struct Case {
        const char* name;
        bool singleWindow;
        std::vector<std::string> first;  // what the one existing window shows
        bool firstClosed;
        std::vector<std::string> request;
        std::size_t controllers;  // after the request
        // True when the existing controller must take the request itself. It is false both when
        // that window is merely brought forward and when a second controller is made;
        // `controllers` tells those two apart.
        bool loadsIntoFirst;
    };
    const Case cases[] = {
        {"a folder shown as a grid is brought forward",
         false,
         {at("A")},
         false,
         {at("A")},
         1,
         false},
        {"a picture shown alone is brought forward",
         false,
         {at("A/1.jpg")},
         false,
         {at("A/1.jpg")},
         1,
         false},
        {"a folder never matches a picture window",
         false,
         {at("A/1.jpg")},
         false,
         {at("A")},
         2,
         false},
        {"another folder makes a new controller", false, {at("A")}, false, {at("B")}, 2, false},
        {"a closed window is reused", false, {at("A")}, true, {at("B")}, 1, true},
        {"one window takes every request", true, {at("A")}, false, {at("B")}, 1, true},
        {"several paths never match",
         false,
         {at("A/1.jpg")},
         false,
         {at("A/1.jpg"), at("A/2.jpg")},
         2,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without controllers and with single-window off, as the case before may
        // have left it on.
        delegate = std::make_unique<AppDelegate>();
        foundation::Config::setSingleWindow(false);
        open(c.first);
        ASSERT_EQ(delegate->picControllers().size(), 1u);
        auto first = delegate->picControllers().front();
        // Clearing the flag on the port stands for closing the window. The controller stays in the
        // list, which is what lets the delegate reuse it.
        portOf(*first).visible = !c.firstClosed;
        // Switched on only now, so that the setting affects the request under test and not the
        // setup.
        foundation::Config::setSingleWindow(c.singleWindow);
        // Counted after the first load has finished, so that jobs beyond this number belong to the
        // request.
        const auto jobs = runner->jobs.size();
        open(c.request);
        EXPECT_EQ(delegate->picControllers().size(), c.controllers);
        EXPECT_EQ(delegate->picControllers().front(), first);
        const bool loaded = runner->jobs.size() > jobs;
        // Bringing a window forward must queue no job. For A requested again, one controller and
        // no load into it give false; for B beside an open A, two controllers give true; for B
        // after A was closed, the reuse flag gives true.
        EXPECT_EQ(loaded, c.loadsIntoFirst || c.controllers == 2);
        if (c.loadsIntoFirst) {
            const ScannerPtr shown = portOf(*first).bodyScanner();
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->url(), c.request.front());
        }
    }
}

// What a later launch hands over is checked again where it opens: a path that cannot be read
// is left out before the paths are counted, so beside a picture it opens that picture alone,
// and with nothing left the request is one without paths.
TEST_F(OpenRoutingTest, HandedOverPathsThatCannotBeReadAreLeftOut) {
    delegate->openRequested({at("gone.jpg"), at("A/1.jpg")});
    settle();
    ASSERT_EQ(delegate->picControllers().size(), 1u);
    const FakeWindowPort& port = portOf(*delegate->picControllers().front());
    EXPECT_EQ(port.mode, DisplayMode::solo);
    ASSERT_NE(port.soloPictureValue, nullptr);
    EXPECT_EQ(port.soloPictureValue->path(), at("A/1.jpg"));

    // With a window present and no readable path left, the request must neither add a controller
    // nor start a load, so both counts stay as they were.
    const auto jobs = runner->jobs.size();
    delegate->openRequested({at("gone.jpg")});
    settle();
    EXPECT_EQ(delegate->picControllers().size(), 1u);
    EXPECT_EQ(runner->jobs.size(), jobs);

    // A fresh delegate has no window, so the same unreadable path now leads to one blank
    // controller.
    delegate = std::make_unique<AppDelegate>();
    delegate->openRequested({at("gone.jpg")});
    settle();
    ASSERT_EQ(delegate->picControllers().size(), 1u);
    EXPECT_TRUE(delegate->picControllers().front()->isBlank());
}

TEST_F(OpenRoutingTest, BlankControllerStillLoadingTakesTheNextRequest) {
    delegate->open(std::vector<std::string>{at("A")});  // its load has not run yet
    ASSERT_EQ(delegate->picControllers().size(), 1u);
    EXPECT_TRUE(delegate->picControllers().front()->isBlank());
    // Called directly and not through the helper, which would settle in between and let A load
    // first. The only controller is still blank, so it takes B and the count stays at one.
    delegate->open(std::vector<std::string>{at("B")});
    EXPECT_EQ(delegate->picControllers().size(), 1u);
    settle();
    const ScannerPtr shown = portOf(*delegate->picControllers().front()).bodyScanner();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->url(), at("B"));  // the first request's load went stale
}

TEST_F(OpenRoutingTest, ArgumentsBecomeCanonicalPaths) {
    struct Case {
        std::string argument;
        std::optional<std::string> path;
    };
    // A rejected argument gives an empty list, not an empty string. In the first row `a b/..`
    // cancels out, leaving /tmp/c.jpg. In file URLs %20 becomes a space and the host may be absent
    // or localhost; another host, another scheme or an encoded NUL drops the argument.
    const Case cases[] = {
        {"/tmp/a b/../c.jpg", "/tmp/c.jpg"},
        {"file:///tmp/a%20b.jpg", "/tmp/a b.jpg"},
        {"file://localhost/tmp/x.png", "/tmp/x.png"},
        {"file://otherhost/tmp/x.png", std::nullopt},
        {"https://example.org/x.jpg", std::nullopt},
        {"file:///tmp/nul%00.jpg", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        const auto paths = AppDelegate::pathsFromArguments({c.argument});
        if (c.path) {
            ASSERT_EQ(paths.size(), 1u);
            EXPECT_EQ(paths.front(), *c.path);
        } else {
            EXPECT_TRUE(paths.empty());
        }
    }
}

TEST_F(OpenRoutingTest, DeleteConfirmationStoresTheBoxWhicheverButton) {
    // The services are shared, and the callback set below refers to a local case, so the saved
    // copy must be back before the test ends.
    AppServices saved = AppServices::current();
    struct Case {
        DeleteAlertAnswer answer;
        bool confirmed;
        bool promptAfter;
    };
    // The answer holds the button first and the box second. For {false, true} the call returns
    // false, yet the prompt setting ends up false as well.
    const Case cases[] = {
        {{true, false}, true, true},
        {{false, true}, false, false},  // Cancel with the box ticked still turns it off
        {{true, true}, true, false},
        {{false, false}, false, true},
    };
    for (const Case& c : cases) {
        AppServices::current().deleteAlert = [&](const std::string&, const platform::Image&) {
            return c.answer;
        };
        // Turned on again for each case, since an earlier ticked box has turned it off.
        foundation::Config::setDeletePrompt(true);
        EXPECT_EQ(delegate->confirmDelete("x.jpg", platform::Image(), nullptr), c.confirmed);
        EXPECT_EQ(foundation::Config::deletePrompt(), c.promptAfter);
    }
    AppServices::current() = saved;
    foundation::Config::setDeletePrompt(true);
}

// The launch gives the picture pool the stored memory limit held to what the machine offers:
// a stray 0 sets no pool that holds nothing, a limit from a far larger machine no boundless one,
// and the file keeps what it holds.
TEST_F(OpenRoutingTest, TheLaunchGivesThePoolTheStoredLimitHeld) {
    const std::uint64_t before = imaging::ImageRefPool::maxMemory();
    // The range is worked out from the memory of the machine running the test, so the expected
    // limits hold on any machine.
    const auto machine = foundation::memoryLimitRange(platform::physicalMemory());
    const std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    // Below the range gives the lowest limit, above it the highest, and a value already inside
    // passes unchanged.
    const std::pair<std::uint64_t, std::uint64_t> cases[] = {
        {0, machine.lowest}, {most, machine.highest}, {machine.lowest, machine.lowest}};
    auto& store = platform::SettingsStore::standard();
    for (const auto& [stored, held] : cases) {
        SCOPED_TRACE(stored);
        store.set(foundation::ConfigKey::memoryMaxLimit, platform::SettingValue(stored));
        // The value was written straight to the store, so what the configuration remembers is
        // dropped before the launch reads it.
        foundation::Config::forgetApplicationSettings();
        delegate->applicationDidFinishLaunching();
        EXPECT_EQ(imaging::ImageRefPool::maxMemory(), held);
        // Only the pool gets the limited value: after a stored 0 the pool has the lowest limit
        // while the store still holds 0.
        EXPECT_EQ(store.value(foundation::ConfigKey::memoryMaxLimit),
                  platform::SettingValue(stored));
    }
    // The stored value goes first and the remembered one after it, so that the next read finds
    // neither; the pool then gets its earlier limit back.
    store.remove(foundation::ConfigKey::memoryMaxLimit);
    foundation::Config::forgetApplicationSettings();
    imaging::ImageRefPool::setMaxMemory(before);
}

}  // namespace
}  // namespace gm::app::controller_testing
