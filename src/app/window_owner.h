// SPDX-License-Identifier: MIT
#pragma once

// What a picture window, its body and its side bar need of their window controller beyond what
// the commands use: its settings, the inspector wish, the user's live-resize size, loading
// dropped files, the display road and hiding the side bar. The window controller implements it;
// tests put a fake in its place. Main thread only.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "commands/picture_controller_interface.h"
#include "foundation/config.h"
#include "imaging/image_ref.h"
#include "sources/scanner.h"

namespace gm::app {

using Completion = std::function<void(bool)>;

class WindowOwner : public commands::PictureControllerInterface {
  public:
    // The controller's own settings instance.
    virtual foundation::Config& config() = 0;
    // Whether the inspector is wanted in the solo view; setting it shows or hides it at once.
    virtual bool displayInspector() const = 0;
    virtual void setDisplayInspector(bool display) = 0;
    // The window size (points) the user last chose by dragging the window's edges.
    virtual std::optional<platform::Size> liveWindowResize() const = 0;
    virtual void setLiveWindowResize(std::optional<platform::Size> size) = 0;
    // Loads local file paths into the window; the completion gets false when nothing came of it.
    virtual void load(std::vector<std::string> paths, Completion completion) = 0;
    // The display road: shows a scanner and a picture in a mode, maybe in a new window.
    virtual void display(sources::ScannerPtr scanner, imaging::ImageRefPtr picture,
                         foundation::DisplayMode mode, Completion completion,
                         foundation::AnimateFlags animate) = 0;
    // Removes the side bar from the window (the bar's own close button and a drag to width 0).
    virtual void hideNavigation() = 0;
    // Whether the window is pinned: it holds the display awake while it is.
    virtual bool isPreventingSleep() const = 0;
};

}  // namespace gm::app
