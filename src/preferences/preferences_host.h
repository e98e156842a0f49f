// SPDX-License-Identifier: MIT
#pragma once

// What the General page does to the open picture windows of the application, which only the
// application can reach. The application sets the one instance at start; without one the
// pages only store their settings. Main thread only.

#include <cstdint>

#include "foundation/config.h"

namespace gm::preferences {

class PreferencesHost {
  public:
    virtual ~PreferencesHost() = default;
    // Every picture window shows its shadow, or stops showing it.
    virtual void setWindowShadow(bool shadow) = 0;
    // Every open picture window's controller shows, or hides, the checkerboard behind
    // transparent pictures.
    virtual void setTransparencyGrid(bool on) = 0;
    // Every picture window moves to the position, as a full-height column when `fitColumn`.
    virtual void moveWindows(foundation::WindowPosition position, bool fitColumn, bool smaller) = 0;
    // Every picture window lays out its thumbnails for the new scale level (0 to 100).
    virtual void setThumbnailScaleLevel(std::int64_t level) = 0;

    static PreferencesHost* shared();
    static void setShared(PreferencesHost* host);
};

}  // namespace gm::preferences
