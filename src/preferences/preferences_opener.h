// SPDX-License-Identifier: MIT
#pragma once

// The one preferences window of the program: opened on a page, built on the first request and
// dropped when it closes, so the next request builds it afresh. Main thread only.

#include <memory>

#include "preferences/preferences_controller.h"

namespace gm::preferences {

// Builds the window on the page, or shows the page in the open one, then brings it forward.
void openPreferences(PreferencesController::Page page = PreferencesController::Page::General);
// The open window's controller, or null.
std::shared_ptr<PreferencesController> openPreferencesController();

}  // namespace gm::preferences
