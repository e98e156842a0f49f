// SPDX-License-Identifier: MIT
#pragma once

// What the commands need of the application: the open panel, the delete confirmation and the
// controller of the key window. The application sets the one instance at start. Main thread.

#include <string>

#include "commands/picture_controller.h"
#include "platform/graphics/image.h"

namespace gm::platform {
class Menu;
}

namespace gm::commands {

class AppDelegate {
  public:
    virtual ~AppDelegate() = default;

    // The open panel: a sheet on the controller's window, or free-standing without one.
    virtual void showOpenPanel(PictureController* controller) = 0;
    // A modal warning with "Delete" and "Cancel"; true when "Delete" was chosen.
    virtual bool confirmDelete(const std::string& message, const platform::Image& image,
                               PictureWindow* window) = 0;
    // The controller of the key window when it is a picture window.
    virtual PictureController* keyPictureController() = 0;
    // The application menu, when the program shows one.
    virtual platform::Menu* applicationMenu() { return nullptr; }

    // The instance the application set, or null (the commands then do without it).
    static AppDelegate* shared();
    static void setShared(AppDelegate* delegate);
};

}  // namespace gm::commands
