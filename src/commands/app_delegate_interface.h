// SPDX-License-Identifier: MIT
#pragma once

// What the commands need of the application: the open panel, the delete confirmation and the
// controller of the key window. The application sets the one instance at start. Main thread.

#include <string>

#include "commands/picture_controller_interface.h"
#include "platform/graphics/image.h"

namespace gm::platform {
class Menu;
}

namespace gm::commands {

class AppDelegateInterface {
  public:
    virtual ~AppDelegateInterface() = default;

    // The open panel: a sheet on the controller's window, or free-standing without one.
    virtual void showOpenPanel(PictureControllerInterface* controller) = 0;
    // A modal warning with "Delete" and "Cancel"; true when "Delete" was chosen.
    virtual bool confirmDelete(const std::string& message, const platform::Image& image,
                               PictureWindowInterface* window) = 0;
    // The controller of the key window when it is a picture window.
    virtual PictureControllerInterface* keyPictureController() = 0;
    // The application menu, when the program shows one.
    virtual platform::Menu* applicationMenu() { return nullptr; }

    // The instance the application set, or null (the commands then do without it).
    static AppDelegateInterface* shared();
    static void setShared(AppDelegateInterface* delegate);
};

}  // namespace gm::commands
