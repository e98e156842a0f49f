// SPDX-License-Identifier: MIT
#pragma once

// What the solo view needs of the window that hosts it and of that window's controller, and
// what it tells its delegate. The picture window implements the host; the window body is the
// delegate. Main thread only.

#include <optional>
#include <string>

#include "platform/geometry/geometry.h"

namespace gm::foundation {
class Config;
}

namespace gm::solo {

class SoloView;

class SoloHost {
  public:
    virtual ~SoloHost() = default;
    // The size of the screen the window is on, in points; none when the view is in no picture
    // window (then pictures decode at their full size and nothing is preloaded).
    virtual std::optional<platform::Size> screenSize() const = 0;
    // The window's loading spinner, shown after `delay` seconds unless hidden before.
    virtual void showLoading(double delay) = 0;
    virtual void hideLoading() = 0;
    // The window controller's own settings; null without a picture controller.
    virtual foundation::Config* controllerConfig() = 0;
    // The controller's inspector toggle (the inspector's close icon).
    virtual void toggleInspector() = 0;
    // Shows the file in the file manager.
    virtual void revealInFileManager(const std::string& path) = 0;
};

class SoloViewDelegate {
  public:
    virtual ~SoloViewDelegate() = default;
    virtual void soloViewDidChangePicture(SoloView& view) = 0;
    virtual void soloViewDidZoom(SoloView& view) = 0;
};

}  // namespace gm::solo
