// SPDX-License-Identifier: MIT
#include "preferences/app_preferences_host.h"

#include "app/app_delegate.h"
#include "app/app_services.h"
#include "app/save_refusal_notice.h"
#include "icons/icons.h"
#include "platform/windows/window.h"
#include "preferences/preferences_opener.h"

namespace gm::preferences {

// Carries preference changes to the picture windows and wires the preferences into the
// application. Each setter goes through forEach, which asks the controller source afresh and skips
// null entries, so a window opened since the last change is reached too. install registers one
// shared host, plus the callbacks that show a save refusal and open a page.
AppPreferencesHost::AppPreferencesHost(Controllers controllers)
    : _controllers(std::move(controllers)) {}

// The delegate is looked up at each call of the returned function, not when it is made, so a host
// may be constructed before the delegate exists.
AppPreferencesHost::Controllers AppPreferencesHost::delegateControllers() {
    return [] {
        const app::AppDelegate* delegate = app::AppDelegate::appShared();
        return delegate ? delegate->picControllers() : std::vector<app::PictureControllerPtr>{};
    };
}

void AppPreferencesHost::forEach(const std::function<void(app::PictureController&)>& act) const {
    if (!_controllers) return;
    // A copy: acting on a window may close it and change the delegate's list.
    for (const auto& controller : _controllers()) {
        if (controller) act(*controller);
    }
}

void AppPreferencesHost::setWindowShadow(bool shadow) {
    forEach([shadow](app::PictureController& c) { c.setHasShadow(shadow); });
}

void AppPreferencesHost::setTransparencyGrid(bool on) {
    forEach([on](app::PictureController& c) { c.setTransparencyGrid(on); });
}

void AppPreferencesHost::moveWindows(foundation::WindowPosition position, bool fitColumn,
                                     bool smaller) {
    forEach([&](app::PictureController& c) {
        if (c.port()) c.port()->moveTo(position, fitColumn, smaller);
    });
}

void AppPreferencesHost::setThumbnailScaleLevel(std::int64_t) {
    // The cards read the stored level each time they decode.
    forEach([](app::PictureController& c) { c.relayoutThumbnails(); });
}

// setShared gets a bare pointer, so the host is static to outlive this call.
void install() {
    static AppPreferencesHost host;
    PreferencesHost::setShared(&host);
    app::SaveRefusalNotice::setPreferencesPrompter([](const std::string& text) {
        const auto controller = openPreferencesController();
        if (!controller || !controller->window() ||
            controller->window() != platform::Window::keyWindow()) {
            // False reports that nothing was shown: the text appears only while the preferences
            // window is the key one.
            return false;
        }
        controller->promptError(icons::Icons::general(), text);
        return true;
    });
    app::setPreferencesOpener([](int page) {
        // A number outside 0 to Mouse, such as -1, opens General.
        const bool known =
            page >= 0 && page <= static_cast<int>(PreferencesController::Page::Mouse);
        openPreferences(known ? static_cast<PreferencesController::Page>(page)
                              : PreferencesController::Page::General);
    });
}

}  // namespace gm::preferences
