// SPDX-License-Identifier: MIT
// The program entry and the reading of its arguments: paths and file:// URIs.

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>

#include "app/app_delegate.h"
#include "app/command_line.h"
#include "app/menu_keys.h"
#include "app/navigation_adapter.h"
#include "app/picture_window_port.h"
#include "app/quit_rule.h"
#include "app/save_refusal_notice.h"
#include "app/thumbnail_grid_adapter.h"
#include "platform/application/application.h"
#include "platform/application/heap_layout.h"
#include "platform/application/open_requests.h"
#include "platform/dispatch/dispatch.h"
#include "platform/files/file_event_service.h"
#include "platform/files/file_path.h"
#include "platform/imageio/picture_source.h"
#include "platform/text/name_order.h"

namespace gm::app {
namespace {

constexpr std::string_view kFileScheme = "file://";

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string percentDecoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

// The path of a file URI on this machine; none for another host or a malformed URI.
std::optional<std::string> pathOfFileUri(std::string_view uri) {
    std::string_view rest = uri.substr(kFileScheme.size());
    const auto slash = rest.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view host = rest.substr(0, slash);
    if (!host.empty() && host != "localhost") return std::nullopt;
    std::string path = percentDecoded(rest.substr(slash));
    // A decoded NUL would cut the path short where the system reads it.
    if (path.find('\0') != std::string::npos) return std::nullopt;
    return path;
}

bool hasScheme(std::string_view text) {
    const auto colon = text.find("://");
    if (colon == std::string_view::npos || colon == 0) return false;
    for (char c : text.substr(0, colon)) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') {
            return false;
        }
    }
    return true;
}

std::string absolute(const std::string& path) {
    if (!path.empty() && path.front() == '/') return path;
    char buffer[4096];
    if (::getcwd(buffer, sizeof buffer) == nullptr) return path;
    return std::string(buffer) + "/" + path;
}

}  // namespace

std::vector<std::string> AppDelegate::pathsFromArguments(
    const std::vector<std::string>& arguments) {
    std::vector<std::string> paths;
    for (const std::string& argument : arguments) {
        if (argument.empty()) continue;
        std::optional<std::string> path;
        if (argument.rfind(kFileScheme, 0) == 0) {
            path = pathOfFileUri(argument);
        } else if (!hasScheme(argument)) {
            path = argument;
        }
        if (path && !path->empty()) paths.push_back(platform::canonicalPath(absolute(*path)));
    }
    return paths;
}

namespace {

// The name order loads its collation data on a worker while the window system starts, so that
// the first folder listing does not wait for it (the decoders are started by then).
void warmUpInBackground() {
    platform::DispatchQueue::global().async([] { platform::NameOrder::user(); });
}

// Picture windows, their grids and side bars, and the window-close notification.
void installWindowMakers() {
    PictureController::setWindowFactory(pictureWindowFactory());
    setGridMaker(ThumbnailGridAdapter::make);
    setNavigationMaker(NavigationAdapter::make);
    platform::Window::setWillCloseObserver(
        [](platform::Window& window) { AppDelegate::postWindowWillClose(&window); });
}

// Answers --help and --version and names what cannot be opened; a status to exit with when the
// program should not start.
std::optional<int> answerCommandLine(const CommandLine& line) {
    for (const std::string& message : line.messages) std::fprintf(stderr, "%s\n", message.c_str());
    switch (line.action) {
        case CommandLine::Action::help:
            std::fputs(CommandLine::usage().c_str(), stdout);
            return 0;
        case CommandLine::Action::version:
            std::fputs(CommandLine::version().c_str(), stdout);
            return 0;
        case CommandLine::Action::misuse:
            return kMisuseStatus;
        case CommandLine::Action::open:
            break;
    }
    return std::nullopt;
}

}  // namespace

int AppDelegate::main(int argc, char** argv) {
    const CommandLine line = CommandLine::read(std::vector<std::string>(argv + 1, argv + argc));
    if (const auto status = answerCommandLine(line)) return *status;
    platform::layOutHeapForPictures();
    const auto socket = platform::defaultOpenRequestSocket();
    const auto paths = pathsFromArguments(line.arguments);
    // A running instance takes the paths (or, with none, simply stays as it is).
    if (socket && platform::sendOpenRequest(*socket, paths)) return 0;
    platform::preparePictureDecoders();
    warmUpInBackground();

    std::unique_ptr<AppDelegate> delegate;
    std::unique_ptr<platform::OpenRequestServer> server;
    platform::setLastWindowClosedHandler(&quitsAfterLastWindow);
    platform::setLaunchHandler([&](int, char**) {
        delegate = std::make_unique<AppDelegate>();
        SaveRefusalNotice::install();
        installWindowMakers();
        installMenuKeys(*delegate);
        delegate->applicationDidFinishLaunching();
        if (socket) {
            server = std::make_unique<platform::OpenRequestServer>(
                *socket, [&delegate](std::vector<std::string> requested) {
                    if (delegate) delegate->openRequested(requested);
                });
            server->listen();
        }
        if (!paths.empty()) delegate->open(paths);
        // libvips and its dependencies take the dynamic loader longer than anything the program
        // links, and every thread start or library opening waits for them meanwhile: they are
        // opened on a thread of their own once Qt has its plugins, the load its worker and the
        // folder watch its reading thread (the listing waits for the watch), while the folder
        // is listed.
        if (!paths.empty()) platform::FileEventService::shared().start();
        platform::startPictureDecoders();
        delegate->applicationShouldOpenUntitledFile();
    });
    platform::setTerminateHandler([&] {
        server.reset();
        if (!delegate) return;
        delegate->applicationWillTerminate();
        platform::Window::setWillCloseObserver(nullptr);
        delegate.reset();
    });
    // The arguments are the program's alone: Qt is given none of them to read as its options.
    return platform::runApplication(std::min(argc, 1), argv);
}

}  // namespace gm::app
