// SPDX-License-Identifier: MIT
#pragma once

// What a preferences page asks of the window that shows it: editor panels over the whole
// window, and prompts. The preferences controller plays it; tests fake it. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "icons/icons.h"
#include "platform/views/view.h"

namespace gm::preferences {

class PanelHost {
  public:
    virtual ~PanelHost() = default;
    // Shows the view over a cover that takes every other input; a second panel replaces the
    // first and keeps the cover.
    virtual void showPanel(const std::shared_ptr<platform::View>& view) = 0;
    virtual void hidePanel() = 0;
    virtual void prompt(const icons::IconRef& icon, std::optional<std::string> text) = 0;
    // An error prompt, with the alert sound.
    virtual void promptError(const icons::IconRef& icon, std::optional<std::string> text) = 0;
};

}  // namespace gm::preferences
