// SPDX-License-Identifier: MIT
#pragma once

// The preferences' reach into the application: passes each change of the General page on to
// every open picture window through its controller. Main thread only.

#include <functional>
#include <vector>

#include "app/picture_controller.h"
#include "preferences/preferences_host.h"

namespace gm::preferences {

class AppPreferencesHost final : public PreferencesHost {
  public:
    using Controllers = std::function<std::vector<app::PictureControllerPtr>()>;

    // The controllers come from the source; by default the application delegate's.
    explicit AppPreferencesHost(Controllers controllers = delegateControllers());

    void setWindowShadow(bool shadow) override;
    void setTransparencyGrid(bool on) override;
    void moveWindows(foundation::WindowPosition position, bool fitColumn, bool smaller) override;
    void setThumbnailScaleLevel(std::int64_t level) override;

    // The open controllers of the running application; none without a delegate.
    static Controllers delegateControllers();

  private:
    void forEach(const std::function<void(app::PictureController&)>& act) const;

    Controllers _controllers;
};

// Sets the shared host and the application's way to open the preferences window.
void install();

}  // namespace gm::preferences
