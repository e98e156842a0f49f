// SPDX-License-Identifier: MIT
#pragma once

// The application's side of the program: start-up, routing every request to open paths to a
// window controller, the untitled-window rule, the open dialog, the bookkeeping when windows
// close, quitting, the preferences entry and the delete confirmation. Owns the list of window
// controllers and draws nothing. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/picture_controller.h"
#include "commands/app_delegate_interface.h"
#include "widgets/event_monitors.h"

namespace gm::app {

class AppDelegate : public commands::AppDelegateInterface {
  public:
    // The program entry: runs the application with the paths and file URIs of the command line.
    static int main(int argc, char** argv);
    // The application's delegate, or null before launch and in programs without one.
    static AppDelegate* appShared();

    AppDelegate();
    ~AppDelegate() override;

    const std::vector<PictureControllerPtr>& picControllers() const { return _picControllers; }

    // --- messages of the platform ---
    void applicationDidFinishLaunching();
    // Paths and file URIs, as the command line or a second launch hands them over; those that
    // cannot be read are left out.
    void openFiles(const std::vector<std::string>& arguments);
    // Paths a later launch handed over: those that can be read open; with none left the newest
    // window comes forward (an empty window opens when there is none).
    void openRequested(const std::vector<std::string>& paths);
    // Starts the untitled-window timer; always true.
    bool applicationShouldOpenUntitledFile();
    bool applicationShouldTerminateAfterLastWindowClosed();
    void applicationWillTerminate();
    void saveDisplayMode(PictureController& controller);
    // A window is closing; `window` is its platform window.
    void windowWillClose(const platform::Window* window);
    // Picture windows call this as they close; routes to the delegate when there is one.
    static void postWindowWillClose(const platform::Window* window);

    // --- routing ---
    // Paths (canonical) to open, or none for the untitled rule.
    void open(const std::optional<std::vector<std::string>>& urls);
    PictureControllerPtr controllerShowing(const std::string& url);
    PictureControllerPtr reusableController();

    // --- menu actions ---
    void openAction();
    void showPreferences(int page);
    void showHelp();
    void sendMail();

    // --- commands::AppDelegateInterface ---
    void showOpenPanel(commands::PictureControllerInterface* controller) override;
    bool confirmDelete(const std::string& message, const platform::Image& image,
                       commands::PictureWindowInterface* window) override;
    commands::PictureControllerInterface* keyPictureController() override;

    // Paths and file:// URIs to canonical paths; other URIs and empty texts are left out.
    static std::vector<std::string> pathsFromArguments(const std::vector<std::string>& arguments);

  private:
    std::vector<PictureControllerPtr> _picControllers;
    // The wheel over other programs' windows, handed to the key picture window's body.
    std::unique_ptr<widgets::GlobalEventMonitor> _scrollMonitor;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace gm::app
