// SPDX-License-Identifier: MIT
#pragma once

// Fakes of the picture window, its controller, the application and the desktop services: each
// records the calls it receives as text lines, so that tests compare what a command did.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commands/app_delegate_interface.h"
#include "commands/app_info.h"
#include "commands/picture_controller_interface.h"
#include "commands/workspace.h"

namespace gm::commands::testing {

using Log = std::vector<std::string>;

// Declares what the command tests use instead of a real desktop. A test sets the public fields to
// choose the answers, performs a command, and then compares the logs. FakeController owns its
// FakeWindow, and the two keep separate logs that allCalls joins. FakeAppDelegate and
// FakeWorkspace aren't passed to commands: constructing one installs it for the whole process and
// destroying it takes it out, so a test has to keep it in scope while commands run.
std::string describe(const std::optional<Point>& point);

class FakeWindow : public PictureWindowInterface {
  public:
    Log calls;
    // The answer of shownSortKey(); unset until a test gives a value.
    std::optional<ScannerSortKey> sortKey;
    // Not owned. FakeController::make points it at the controller that owns this window; a window
    // created by itself keeps null.
    PictureControllerInterface* controller = nullptr;

    void prompt(std::optional<IconId> icon, std::optional<std::string> text,
                std::optional<double> duration) override;
    void promptError(std::optional<IconId> icon, std::optional<std::string> text,
                     std::optional<double> duration) override;
    void promptErrorWithImage(const platform::Image& image, const std::string& text,
                              std::optional<double> duration) override;
    void toggleActualSize(std::optional<Point> point) override;
    void fitForPicture(std::optional<Point> point) override;
    void fitForScreen() override;
    void moveTo(WindowPosition position, bool columnFit, bool smaller) override;
    // Questions are answered without a log line, so the expected logs don't depend on how often a
    // command asks.
    std::optional<ScannerSortKey> shownSortKey() const override { return sortKey; }
    PictureControllerInterface* picController() override { return controller; }
};

class FakeController : public PictureControllerInterface {
  public:
    Log calls;
    std::shared_ptr<FakeWindow> window;  // none: the controller has no picture window
    // The answer of selectedURLs(). The operations on the selection, such as copySelected, just
    // log their name and don't read it.
    std::optional<std::vector<std::string>> selection;
    std::optional<std::string> current;
    // The answer of displayMode(). Setting or cycling the mode is logged but leaves this field as
    // it is, so a test that needs another mode assigns it.
    DisplayMode mode = DisplayMode::solo;
    // Shared by previousDirectory, nextDirectory and upperDirectory; false plays a change of
    // directory that didn't happen.
    bool directoryResult = true;

    // A controller with a window.
    static std::shared_ptr<FakeController> make(bool withWindow = true);

    // Lends the window without giving up ownership; null when the controller was made without one.
    PictureWindowInterface* picWindow() override { return window.get(); }
    void close() override { calls.push_back("close"); }
    std::optional<std::vector<std::string>> selectedURLs() override { return selection; }
    std::optional<std::string> currentURL() override { return current; }
    DisplayMode displayMode() override { return mode; }
    void copySelected() override { calls.push_back("copySelected"); }
    void deleteSelected() override { calls.push_back("deleteSelected"); }
    void rotateSelected() override { calls.push_back("rotateSelected"); }
    void openSelectedInFinder() override { calls.push_back("openSelectedInFinder"); }
    void openWithApp(const AppInfo& app) override { calls.push_back("openWithApp " + app.name); }
    void showPrevious(AnimateFlags direction) override;
    void showNext(AnimateFlags direction) override;
    void gotoFirst() override { calls.push_back("gotoFirst"); }
    void gotoLast() override { calls.push_back("gotoLast"); }
    bool previousDirectory(AnimateFlags direction) override;
    bool nextDirectory(AnimateFlags direction) override;
    bool upperDirectory() override;
    void zoom(std::optional<Point> point, double delta) override;
    void toggleNavigation() override { calls.push_back("toggleNavigation"); }
    void toggleInspector() override { calls.push_back("toggleInspector"); }
    void cycleDisplayMode() override { calls.push_back("cycleDisplayMode"); }
    void setDisplayMode(DisplayMode displayMode) override;
    void toggleFixedWindowSize() override { calls.push_back("toggleFixedWindowSize"); }
    void togglePin() override { calls.push_back("togglePin"); }
    void sort(ScannerSortKey key) override;

    // The controller's calls followed by its window's.
    Log allCalls() const;
};

class FakeAppDelegate : public AppDelegateInterface {
  public:
    Log calls;
    // The answer to the delete question; false plays a user who refuses.
    bool confirms = true;
    // Not owned, so the test must keep this controller alive as long as it can be asked for.
    PictureControllerInterface* key = nullptr;

    // Registers a raw pointer to itself, so the object must outlive each command that may ask for
    // the application.
    FakeAppDelegate() { AppDelegateInterface::setShared(this); }
    // Sets the shared application to null instead of restoring an earlier one. Two delegates must
    // therefore not overlap: the end of one would unregister the other.
    ~FakeAppDelegate() override { AppDelegateInterface::setShared(nullptr); }
    void showOpenPanel(PictureControllerInterface* controller) override;
    bool confirmDelete(const std::string& message, const platform::Image& image,
                       PictureWindowInterface* window) override;
    PictureControllerInterface* keyPictureController() override { return key; }
};

// Puts recording services in place of the desktop's for its lifetime.
class FakeWorkspace {
  public:
    // One log for all services, in the order of the calls, so tests can also compare the order
    // across services.
    Log calls;
    bool copySucceeds = true;
    // Paths that moveToTrash answers with false; the others succeed, and no file is touched.
    std::vector<std::string> trashRefuses;
    bool revealSucceeds = true;
    bool launchSucceeds = true;
    // Paths whose rotation gives RotateOutcome::failed, to be told apart from files that are no
    // picture.
    std::vector<std::string> rotateFails;

    FakeWorkspace();
    ~FakeWorkspace();
    // The installed lambdas point at this very object. A copy would record nothing, and its
    // destructor would put the saved services back too early.
    FakeWorkspace(const FakeWorkspace&) = delete;
    FakeWorkspace& operator=(const FakeWorkspace&) = delete;

  private:
    // The full set of services from before construction, written back by the destructor.
    Workspace _saved;
};

std::string joinedPaths(const std::vector<std::string>& paths);

}  // namespace gm::commands::testing
