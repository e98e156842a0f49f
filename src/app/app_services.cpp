// SPDX-License-Identifier: MIT
#include "app/app_services.h"

namespace gm::app {
namespace {

std::function<void(int)>& preferencesOpener() {
    static std::function<void(int)> opener;
    return opener;
}

}  // namespace

AppServices& AppServices::current() {
    static AppServices services = real();
    return services;
}

AppServices AppServices::real() {
    AppServices services;
    services.openPanel = [](const std::shared_ptr<platform::Window>&,
                            const std::vector<std::string>&,
                            std::function<void(std::vector<std::string>)>) {};
    services.deleteAlert = [](const std::string&, const platform::Image&) {
        return DeleteAlertAnswer{};
    };
    services.inhibitSleep = [](const std::string&) -> std::uint32_t { return 0; };
    services.releaseSleep = [](std::uint32_t) {};
    services.openWebPage = [](const std::string&) {};
    services.openPreferences = [](int page) {
        if (preferencesOpener()) preferencesOpener()(page);
    };
    services.quit = [] {};
    return services;
}

void setPreferencesOpener(std::function<void(int page)> opener) {
    preferencesOpener() = std::move(opener);
}

}  // namespace gm::app
