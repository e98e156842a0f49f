// SPDX-License-Identifier: MIT
#include "app/app_services.h"

#include "platform/application/application.h"
#include "platform/dialogs/alert.h"
#include "platform/dialogs/open_dialog.h"
#include "platform/power/display_sleep_inhibitor.h"
#include "platform/text/localized.h"
#include "platform/workspace/web_page.h"

namespace gm::app {
namespace {

// The picture of the alert is 120 points wide and keeps its proportions.
constexpr double kAlertIconWidth = 120;

// Holds the one opener that `setPreferencesOpener` writes and the `openPreferences` service reads.
// As a function's static it exists from the first call, whatever the order in which other files
// initialise.
std::function<void(int)>& preferencesOpener() {
    static std::function<void(int)> opener;
    return opener;
}

DeleteAlertAnswer runDeleteAlert(const std::string& message, const platform::Image& icon) {
    platform::AlertSpec spec;
    spec.message = message;
    spec.style = platform::AlertStyle::warning;
    spec.buttons = {platform::localizedString("Delete"), platform::localizedString("Cancel")};
    spec.suppression = platform::localizedString("Do not show this warning again");
    // The width check also keeps the division below from dividing by zero; without an icon the
    // alert still runs.
    if (!icon.isNull() && icon.width() > 0) {
        spec.icon = icon;
        // A picture of 400 by 300 gets an icon of 120 by 90.
        spec.iconSize = {kAlertIconWidth, kAlertIconWidth * icon.height() / icon.width()};
    }
    const platform::AlertAnswer answer = platform::runAlert(spec);
    // Button 0 is "Delete" because it comes first in `spec.buttons`; reordering them would change
    // what is confirmed. Any other answer keeps the picture.
    return {answer.button == 0, answer.suppressed};
}

}  // namespace

AppServices& AppServices::current() {
    // Filled from `real()` on the first call only; callers share this one object, so a replaced
    // member holds for later calls.
    static AppServices services = real();
    return services;
}

AppServices AppServices::real() {
    AppServices services;
    services.openPanel = platform::showOpenDialog;
    services.deleteAlert = runDeleteAlert;
    services.inhibitSleep = [](const std::string& reason) {
        return platform::DisplaySleepInhibitor::shared().inhibit(reason);
    };
    services.releaseSleep = [](std::uint32_t cookie) {
        platform::DisplaySleepInhibitor::shared().release(cookie);
    };
    // A page that does not open is not reported.
    services.openWebPage = [](const std::string& url) { platform::openWebPage(url); };
    services.openPreferences = [](int page) {
        // The opener is looked up at each call, so it may be set after these services are built;
        // until then the request does nothing.
        if (preferencesOpener()) preferencesOpener()(page);
    };
    services.quit = platform::quitApplication;
    return services;
}

void setPreferencesOpener(std::function<void(int page)> opener) {
    preferencesOpener() = std::move(opener);
}

}  // namespace gm::app
