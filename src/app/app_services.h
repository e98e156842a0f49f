// SPDX-License-Identifier: MIT
#pragma once

// The desktop services the application delegate and the controllers use: the open dialog, the
// delete alert, the display-sleep inhibit, web pages and the preferences window. The defaults
// use the platform; tests put fakes in their place. Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/graphics/image.h"
#include "platform/windows/window.h"

namespace gm::app {

struct DeleteAlertAnswer {
    bool deleteChosen = false;
    bool suppress = false;  // "Do not show this warning again" was ticked
};

struct AppServices {
    // Shows the open dialog (files and folders, several at once), as a sheet on the window when
    // one is given; `done` receives the chosen paths, or nothing when cancelled.
    std::function<void(const std::shared_ptr<platform::Window>& sheetOn,
                       const std::vector<std::string>& extensions,
                       std::function<void(std::vector<std::string>)> done)>
        openPanel;
    // The application-modal warning with "Delete" and "Cancel" and the suppression box.
    std::function<DeleteAlertAnswer(const std::string& message, const platform::Image& icon)>
        deleteAlert;
    // Keeps the display awake; a nonzero cookie, or 0 when that failed.
    std::function<std::uint32_t(const std::string& reason)> inhibitSleep;
    std::function<void(std::uint32_t cookie)> releaseSleep;
    // Opens the page (a URL) in the desktop's default browser; a failure is not reported.
    std::function<void(const std::string& url)> openWebPage;
    // Opens the preferences window at the page (0 General, 1 Shortcut, 2 Mouse).
    std::function<void(int page)> openPreferences;
    // Ends the event loop.
    std::function<void()> quit;

    static AppServices& current();
    // The services in the platform (stand-ins that do nothing where the platform has none).
    static AppServices real();
};

// The preferences window lives in a module after this one; the program wires it here.
void setPreferencesOpener(std::function<void(int page)> opener);

}  // namespace gm::app
