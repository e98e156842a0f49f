// SPDX-License-Identifier: MIT
#pragma once

// The icon button of a menu's button row: the icon on a faint background that takes the
// desktop's accent colour under the pointer; a click calls back with the button. Main thread.

#include <functional>
#include <memory>
#include <optional>

#include "icons/icon_id.h"
#include "platform/views/view.h"

namespace gm::commands {

using BarButtonClick = std::function<void(const platform::View& button)>;

// Sized to fit its icon (drawn at `iconSize` points) and its 5-point edges.
std::shared_ptr<platform::View> makeBarButton(std::optional<icons::IconId> icon, double iconSize,
                                              BarButtonClick click);

}  // namespace gm::commands
