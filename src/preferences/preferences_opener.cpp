// SPDX-License-Identifier: MIT
#include "preferences/preferences_opener.h"

#include "platform/dispatch/dispatch.h"

namespace gm::preferences {
namespace {

std::shared_ptr<PreferencesController>& instance() {
    static std::shared_ptr<PreferencesController> controller;
    return controller;
}

}  // namespace

void openPreferences(PreferencesController::Page page) {
    auto& controller = instance();
    if (!controller) {
        controller = PreferencesController::make(page);
        // The window is still closing: the controller goes only after this turn.
        controller->onClose = [] {
            auto closing = std::move(instance());
            platform::mainAsync([closing] {});
        };
    } else {
        controller->show(page);
    }
    // Held here: closing the window may drop the instance.
    const auto shown = controller;
    shown->showWindow();
}

std::shared_ptr<PreferencesController> openPreferencesController() {
    return instance();
}

}  // namespace gm::preferences
