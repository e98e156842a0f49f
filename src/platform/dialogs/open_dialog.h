// SPDX-License-Identifier: MIT
#pragma once

// The open dialog: one dialog in which files and folders can be chosen, several at once,
// showing the pictures of the given extensions and every folder. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gm::platform {

class Window;

// Shows the dialog and returns at once. With a window it is modal to that window only, else to
// nothing. `done` gets the chosen paths after "Open"; it is not called on a cancel. Either way
// the keyboard goes back to that window, else to the one that held it as the dialog showed.
void showOpenDialog(const std::shared_ptr<Window>& parent,
                    const std::vector<std::string>& extensions,
                    std::function<void(std::vector<std::string>)> done);

}  // namespace gm::platform
