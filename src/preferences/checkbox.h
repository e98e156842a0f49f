// SPDX-License-Identifier: MIT
#pragma once

// The check boxes of the preferences pages. Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/views/button_control.h"

namespace gm::preferences {

// A check box with the localized title, the tag, the state and the action, sized to its
// title; not added anywhere.
std::shared_ptr<platform::ButtonControl> makeCheckbox(std::int64_t tag, const std::string& title,
                                                      bool state,
                                                      platform::ButtonControl::Action action);

}  // namespace gm::preferences
