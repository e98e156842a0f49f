// SPDX-License-Identifier: MIT
#include "app/launch_channel.h"

#include "app/app_delegate.h"
#include "foundation/config.h"
#include "foundation/config_keys.h"
#include "platform/application/open_requests.h"
#include "platform/files/file_path.h"

namespace gm::app {

// Carries paths from a later launch to the running instance over the default open request socket.
// The sender gets false when there is no socket path or the send fails. On the other side, the
// LaterLaunches server passes received paths to receiveLaterLaunch.
bool handToRunningInstance(const std::vector<std::string>& paths) {
    const auto socket = platform::defaultOpenRequestSocket();
    return socket && platform::sendOpenRequest(*socket, paths);
}

LaterLaunches::LaterLaunches() {
    const auto socket = platform::defaultOpenRequestSocket();
    if (!socket) return;
    _server =
        std::make_unique<platform::OpenRequestServer>(*socket, [](std::vector<std::string> paths) {
            // The delegate is looked up for each request, so one that arrives while there is none
            // is dropped.
            if (auto* delegate = AppDelegate::appShared()) receiveLaterLaunch(*delegate, paths);
        });
    _listening = _server->listen();
}

// Defined here because the header only forward-declares OpenRequestServer, and unique_ptr needs
// the complete type to delete it.
LaterLaunches::~LaterLaunches() = default;

void receiveLaterLaunch(AppDelegate& delegate, const std::vector<std::string>& paths) {
    if (paths.empty()) {
        if (delegate.picControllers().empty()) {
            delegate.open(std::nullopt);
        } else {
            delegate.picControllers().front()->bringToFront();
        }
        return;
    }
    std::vector<std::string> canonical;
    for (const auto& path : paths) canonical.push_back(platform::canonicalPath(path));
    delegate.open(canonical);
}

bool quitsAfterLastWindow() {
    // Tells an unset option from a stored false; only the latter keeps the program running.
    const bool stored =
        foundation::Config::shared().value(foundation::ConfigKey::autoExit).has_value();
    return !stored || foundation::Config::autoExit();
}

}  // namespace gm::app
