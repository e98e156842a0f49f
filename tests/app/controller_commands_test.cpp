// SPDX-License-Identifier: MIT
// The view, window and file commands of the window controller against a fake window, fake
// desktop services and a fake display-sleep inhibit.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <QTemporaryDir>

#include "app/app_services.h"
#include "commands/app_info.h"
#include "commands/workspace.h"
#include "controller_fakes.h"
#include "foundation/config.h"
#include "platform/files/file_path.h"

namespace gm::app::controller_testing {
namespace {

// Drives the controller's view, window and file commands and checks the prompts, window state and
// service calls that follow. The fixture swaps the hooks of Workspace::current() and
// AppServices::current() for lambdas that record into its own members, then gives a fresh
// controller a FakeWindowPort. A test usually shows a folder on the port, sets the selection or a
// hook's answer, runs a command, and reads the port and the recorded vectors. Both services
// outlive a test and the lambdas capture the fixture, so the saved copies must go back in
// TearDown.
class ControllerCommandsTest : public ControllerTest {
  protected:
    void SetUp() override {
        ControllerTest::SetUp();
        _savedWorkspace = commands::Workspace::current();
        _savedServices = AppServices::current();
        commands::Workspace& workspace = commands::Workspace::current();
        workspace.copyFiles = [this](const std::vector<std::string>& paths) {
            copied = paths;
            return true;
        };
        workspace.moveToTrash = [this](const std::string& path) {
            trashed.push_back(path);
            return true;
        };
        workspace.revealFiles = [this](const std::vector<std::string>& paths) {
            revealed = paths;
            return true;
        };
        workspace.openWithApp = [this](const commands::AppInfo&, const std::vector<std::string>&) {
            return appAccepts;
        };
        workspace.stackedImage = [](const std::vector<std::string>&) { return platform::Image(); };
        // The returned cookie is what the controller must later hand to releaseSleep.
        AppServices::current().inhibitSleep = [this](const std::string& reason) {
            reasons.push_back(reason);
            return nextCookie;
        };
        AppServices::current().releaseSleep = [this](std::uint32_t cookie) {
            released.push_back(cookie);
        };
        // With the prompt off, deleteSelected reaches moveToTrash at once, with no answer to give.
        // The setting outlives the test, so TearDown turns it on again.
        foundation::Config::setDeletePrompt(false);
        controller = std::make_shared<PictureController>();
        port = std::make_shared<FakeWindowPort>();
        // This port is handed over directly, not made by the base fixture's window factory, so it
        // isn't listed in made.
        controller->swapWindow(port, nullptr, AnimateFlags::none);
    }
    // Undoes SetUp in a fixed order. The controller may already be gone, since a test can reset
    // it, hence the null check.
    void TearDown() override {
        // The grid's columns are stored for every window: put the default back.
        if (controller) controller->config().setThumbColumnNumber(3);
        // The controller goes while the fake services are still in place: destroying a pinned one
        // calls releaseSleep, which must reach the fake and not the restored service.
        controller.reset();
        foundation::Config::setDeletePrompt(true);
        commands::Workspace::current() = _savedWorkspace;
        AppServices::current() = _savedServices;
        ControllerTest::TearDown();
    }
    // Gives nullopt both when nothing was prompted and when the last prompt had no text.
    std::optional<std::string> lastText() const {
        return port->lastPrompt() ? port->lastPrompt()->text : std::nullopt;
    }

    std::shared_ptr<PictureController> controller;
    std::shared_ptr<FakeWindowPort> port;
    std::vector<std::string> copied;
    std::vector<std::string> trashed;
    std::vector<std::string> revealed;
    bool appAccepts = true;
    // Cookie the next inhibit returns; 0 plays an inhibit that failed.
    std::uint32_t nextCookie = 7;
    std::vector<std::string> reasons;
    std::vector<std::uint32_t> released;

  private:
    commands::Workspace _savedWorkspace;
    AppServices _savedServices;
};

TEST_F(ControllerCommandsTest, GridZoomStaysWithinOneToTwentyColumnsAndIsStored) {
    port->show(folderWith("/g", 3), nullptr, DisplayMode::adaptive, nullptr, AnimateFlags::none);
    struct Case {
        std::int64_t columns;
        double delta;
        std::int64_t after;
    };
    // A positive delta takes one column away and a negative one adds one: 3 with 0.2 gives 2, 3
    // with -0.2 gives 4. Zero counts as negative, so 3 gives 4. At the ends the number stays put:
    // 1 with 0.2 remains 1, and 20 with -0.2 remains 20.
    const Case cases[] = {{1, 0.2, 1}, {20, -0.2, 20}, {3, 0.0, 4}, {3, 0.2, 2}, {3, -0.2, 4}};
    for (const Case& c : cases) {
        port->columns = c.columns;
        controller->zoom(std::nullopt, c.delta);
        EXPECT_EQ(port->columns, c.after);
        EXPECT_EQ(controller->config().thumbColumnNumber(), c.after);
    }
}

TEST_F(ControllerCommandsTest, PinTwiceFloatsThenReleases) {
    controller->togglePin();
    EXPECT_EQ(port->levelValue, platform::WindowLevel::floating);
    EXPECT_EQ(lastText(), "Fixed Window");
    EXPECT_EQ(port->lastPrompt()->icon, IconId::pinned);
    EXPECT_TRUE(controller->isPreventingSleep());
    EXPECT_EQ(reasons, std::vector<std::string>{"Glintmosaic App for Activity"});
    controller->togglePin();
    EXPECT_EQ(port->levelValue, platform::WindowLevel::normal);
    EXPECT_EQ(lastText(), "Cancel Fixed Window");
    EXPECT_FALSE(controller->isPreventingSleep());
    // The 7 is the cookie nextCookie gave to the first toggle, released once.
    EXPECT_EQ(released, std::vector<std::uint32_t>{7});
}

TEST_F(ControllerCommandsTest, FailedInhibitStillFloatsAndReleasesNothing) {
    // Pinning doesn't depend on the inhibit: the window still floats, but with cookie 0 nothing is
    // held, so the second toggle has nothing to release.
    nextCookie = 0;
    controller->togglePin();
    EXPECT_EQ(port->levelValue, platform::WindowLevel::floating);
    EXPECT_EQ(lastText(), "Fixed Window");
    EXPECT_FALSE(controller->isPreventingSleep());
    controller->togglePin();
    EXPECT_TRUE(released.empty());
}

TEST_F(ControllerCommandsTest, ReleasingTheControllerReleasesTheInhibit) {
    controller->togglePin();
    // The fixture's pointer is dropped while the window is still pinned, so the release has to
    // come from the controller's destruction, not from a second toggle.
    controller.reset();
    EXPECT_EQ(released, std::vector<std::uint32_t>{7});
}

TEST_F(ControllerCommandsTest, DisplayModeCyclesThroughTheThreeModes) {
    port->show(folderWith("/c", 2), nullptr, DisplayMode::solo, nullptr, AnimateFlags::none);
    // The window starts in solo, so the third step returns to the mode it began with.
    const DisplayMode expected[] = {DisplayMode::adaptive, DisplayMode::masonry, DisplayMode::solo};
    for (DisplayMode mode : expected) {
        controller->cycleDisplayMode();
        // Pending loads and swap timers have to run before the mode and the last show are read.
        settle();
        EXPECT_EQ(controller->displayMode(), mode);
        // Asks the controller for its port each time, so the check also holds if a mode change has
        // moved it to another window.
        EXPECT_EQ(portOf(*controller).shows.back().mode, mode);
    }
    const auto shows = portOf(*controller).shows.size();
    controller->setDisplayMode(DisplayMode::solo);  // already solo: nothing
    EXPECT_EQ(portOf(*controller).shows.size(), shows);
}

TEST_F(ControllerCommandsTest, SortSetsTheShownScannersAndTheWindowsKey) {
    const ScannerPtr scanner = folderWith("/s", 2);
    port->show(scanner, nullptr, DisplayMode::solo, nullptr, AnimateFlags::none);
    controller->sort(ScannerSortKey::byte);
    EXPECT_EQ(scanner->sortKey(), ScannerSortKey::byte);
    EXPECT_EQ(controller->config().scannerSortKey(), ScannerSortKey::byte);
    controller->sort(ScannerSortKey::name);
}

TEST_F(ControllerCommandsTest, FixedWindowSizePrompts) {
    controller->toggleFixedWindowSize();
    EXPECT_TRUE(controller->config().fixedWindowSize());
    EXPECT_EQ(lastText(), "Fixed Window Size");
    // Counted after the first toggle, so the difference of one comes from turning the fixed size
    // off.
    const int fits = port->fits;
    controller->toggleFixedWindowSize();
    EXPECT_EQ(lastText(), "Window Size to Fit");
    EXPECT_EQ(port->fits, fits + 1);
}

TEST_F(ControllerCommandsTest, NoSelectionPrompts) {
    // An action run with nothing selected and the text it should prompt; nullopt means no text is
    // expected, as for copying.
    struct Case {
        std::function<void(PictureController&)> action;
        std::optional<std::string> text;
    };
    const Case cases[] = {
        {[](PictureController& c) { c.copySelected(); }, std::nullopt},
        {[](PictureController& c) { c.deleteSelected(); }, "No Picture to Delete!"},
        {[](PictureController& c) { c.rotateSelected(); }, "No picture found!"},
        // The file manager's name is the desktop's word here.
        {[](PictureController& c) { c.openSelectedInFinder(); }, "Not Open in File Manager!"},
        {[](PictureController& c) { c.openWithApp(commands::AppInfo{}); }, "No picture found!"},
    };
    port->show(folderWith("/n", 2), nullptr, DisplayMode::adaptive, nullptr, AnimateFlags::none);
    for (const Case& c : cases) {
        // Without this, a case that prompts nothing would read the text of the case before it.
        port->prompts.clear();
        c.action(*controller);
        EXPECT_EQ(lastText(), c.text);
        if (c.text) {
            EXPECT_EQ(port->lastPrompt()->kind, PromptKind::error);
        }
    }
    EXPECT_TRUE(trashed.empty());
}

TEST_F(ControllerCommandsTest, ShownPictureIsTheSelectionOverTheGrid) {
    port->show(folderWith("/p", 3), nullptr, DisplayMode::solo, nullptr, AnimateFlags::none);
    // A solo show clears thumb, so it is set by hand to have a picture lying over a grid.
    port->thumb = true;
    // All three are selected in the grid, yet only 0.jpg is trashed and copied: the show named no
    // picture, so the fake took the scanner's first.
    port->selection = std::vector<std::string>{"/p/0.jpg", "/p/1.jpg", "/p/2.jpg"};
    controller->deleteSelected();
    EXPECT_EQ(trashed, std::vector<std::string>{"/p/0.jpg"});
    EXPECT_EQ(lastText(), "Move to Trash: 0.jpg");
    controller->copySelected();
    EXPECT_EQ(copied, std::vector<std::string>{"/p/0.jpg"});
    EXPECT_EQ(lastText(), "Copy Success");
}

TEST_F(ControllerCommandsTest, GridSelectionWithAFolderGoesToTheTrashTogether) {
    port->show(folderWith("/q", 2), nullptr, DisplayMode::adaptive, nullptr, AnimateFlags::none);
    // The folder counts like a file, so the prompt gives the number 3, where a single item is
    // prompted by its name.
    port->selection = std::vector<std::string>{"/q/sub", "/q/0.jpg", "/q/1.jpg"};
    controller->deleteSelected();
    EXPECT_EQ(trashed.size(), 3u);
    EXPECT_EQ(lastText(), "Move to Trash: 3 Files");
}

TEST_F(ControllerCommandsTest, FileActionsOnArchivePictures) {
    QTemporaryDir dir;
    // The path is made canonical because revealed is compared with it as an exact string, and a
    // temporary directory can be reached through a symbolic link.
    const std::string zip = platform::canonicalPath(dir.path().toStdString()) + "/a.zip";
    std::ofstream(zip) << "PK";
    port->show(folderWith("/z", 1), nullptr, DisplayMode::adaptive, nullptr, AnimateFlags::none);
    // A picture in an archive has the archive's own path followed by its path inside. Only the
    // a.zip part exists on disk.
    port->selection = std::vector<std::string>{zip + "/in/1.jpg"};
    controller->deleteSelected();
    EXPECT_TRUE(trashed.empty());  // never a file of its own, never deleted
    controller->openSelectedInFinder();
    EXPECT_EQ(revealed, std::vector<std::string>{zip});  // the archive is shown instead
    controller->rotateSelected();
    EXPECT_EQ(lastText(), "Can't Rotate Picture!");
}

TEST_F(ControllerCommandsTest, RefusedApplicationPromptsItsName) {
    port->show(folderWith("/o", 1), nullptr, DisplayMode::solo, nullptr, AnimateFlags::none);
    commands::AppInfo app;
    app.name = "Viewer";
    // A false answer from the openWithApp hook is what leads to the prompt, whose text is built
    // from app.name.
    appAccepts = false;
    controller->openWithApp(app);
    EXPECT_EQ(lastText(), "Open Viewer Fail!");
    appAccepts = true;
    // Drops the failure prompt, so that a null lastPrompt proves the accepted call prompted
    // nothing.
    port->prompts.clear();
    controller->openWithApp(app);
    EXPECT_EQ(port->lastPrompt(), nullptr);
}

}  // namespace
}  // namespace gm::app::controller_testing
