// SPDX-License-Identifier: MIT
#include "app/app_delegate.h"

#include <algorithm>

#include "app/app_services.h"
#include "app/command_line.h"
#include "app/picture_body.h"
#include "app/picture_window.h"
#include "foundation/config.h"
#include "imaging/image_ref_pool.h"
#include "imaging/image_ref_type.h"
#include "platform/application/help_page.h"
#include "platform/dispatch/timers.h"
#include "platform/text/localized.h"
#include "sources/path_helpers.h"

namespace gm::app {
namespace {

constexpr double kUntitledDelay = 0.05;
// The program publishes no feedback page or address: there is nothing to send to, and an empty
// address opens nothing.
const char* const kFeedbackPage = "";

void openPage(const std::string& address) {
    if (address.empty() || !AppServices::current().openWebPage) return;
    AppServices::current().openWebPage(address);
}

AppDelegate* gDelegate = nullptr;

// A wheel turned over another program's window while this one is active: the key picture
// window's body takes it as a wheel over itself.
void forwardWheelToKeyWindow(const platform::Event& event) {
    const auto key = platform::Window::keyWindow();
    auto* window = dynamic_cast<PictureWindow*>(key.get());
    if (window == nullptr) return;
    const std::shared_ptr<PictureBody> body = window->picBody();
    if (body) body->scrollWheel(event);
}

}  // namespace

AppDelegate* AppDelegate::appShared() {
    return gDelegate;
}

AppDelegate::AppDelegate() {
    gDelegate = this;
    commands::AppDelegateInterface::setShared(this);
}

AppDelegate::~AppDelegate() {
    if (gDelegate == this) gDelegate = nullptr;
    if (commands::AppDelegateInterface::shared() == this)
        commands::AppDelegateInterface::setShared(nullptr);
}

void AppDelegate::applicationDidFinishLaunching() {
    _scrollMonitor = std::make_unique<widgets::GlobalEventMonitor>(
        platform::maskOf(platform::EventType::scrollWheel), forwardWheelToKeyWindow);
    _scrollMonitor->start();
    imaging::ImageRefPool::setMaxMemory(foundation::Config::memoryMaxLimit());
}

void AppDelegate::openFiles(const std::vector<std::string>& arguments) {
    const auto paths = readablePaths(pathsFromArguments(arguments));
    if (!paths.empty()) open(paths);
}

void AppDelegate::openRequested(const std::vector<std::string>& paths) {
    // The paths come from another process: they are read again as if typed, and those that
    // cannot be read are left out as the command line leaves them out.
    const auto canonical = readablePaths(pathsFromArguments(paths));
    if (!canonical.empty()) {
        open(canonical);
    } else if (!_picControllers.empty()) {
        _picControllers.back()->bringToFront();
    } else {
        open(std::nullopt);
    }
}

bool AppDelegate::applicationShouldOpenUntitledFile() {
    std::weak_ptr<int> alive = _alive;
    platform::TimerService::current().schedule(kUntitledDelay, false, [this, alive] {
        if (!alive.expired() && _picControllers.empty()) open(std::nullopt);
    });
    return true;
}

bool AppDelegate::applicationShouldTerminateAfterLastWindowClosed() {
    return foundation::Config::autoExit();
}

void AppDelegate::applicationWillTerminate() {
    for (const auto& controller : _picControllers) controller->allowSleep();
}

void AppDelegate::saveDisplayMode(PictureController& controller) {
    const DisplayMode mode = controller.displayMode();
    if (mode != DisplayMode::solo) foundation::Config::setDisplayMode(mode);
}

void AppDelegate::windowWillClose(const platform::Window* window) {
    if (window == nullptr) return;
    for (std::size_t i = 0; i < _picControllers.size();) {
        WindowPort* port = _picControllers[i]->port();
        const bool closing = port && port->platformWindow().get() == window;
        if (!closing) {
            ++i;
            continue;
        }
        if (_picControllers.size() == 1) saveDisplayMode(*_picControllers[i]);
        // The display may sleep again as soon as the pinned window goes, whoever still keeps
        // its controller.
        _picControllers[i]->allowSleep();
        _picControllers.erase(_picControllers.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void AppDelegate::postWindowWillClose(const platform::Window* window) {
    if (gDelegate) gDelegate->windowWillClose(window);
}

void AppDelegate::openAction() {
    showOpenPanel(reusableController().get());
}

void AppDelegate::showPreferences(int page) {
    if (AppServices::current().openPreferences) AppServices::current().openPreferences(page);
}

void AppDelegate::showHelp() {
    // The help page is the one on this machine, found afresh each time: an install made while
    // the program runs counts.
    openPage(platform::helpPageUrl().value_or(""));
}

void AppDelegate::sendMail() {
    openPage(kFeedbackPage);
}

void AppDelegate::showOpenPanel(commands::PictureControllerInterface* controller) {
    auto* picController = dynamic_cast<PictureController*>(controller);
    const auto& extensions = imaging::imageRefTypeAllExtensions();
    if (picController && picController->port() && picController->port()->platformWindow()) {
        std::weak_ptr<PictureController> weak = picController->weakSelf();
        AppServices::current().openPanel(picController->port()->platformWindow(), extensions,
                                         [weak](std::vector<std::string> paths) {
                                             platform::mainAsync([weak, paths = std::move(paths)] {
                                                 if (auto self = weak.lock())
                                                     self->load(sources::fileUrls(paths));
                                             });
                                         });
        return;
    }
    std::weak_ptr<int> alive = _alive;
    AppServices::current().openPanel(nullptr, extensions,
                                     [this, alive](std::vector<std::string> paths) {
                                         if (!alive.expired()) open(sources::fileUrls(paths));
                                     });
}

bool AppDelegate::confirmDelete(const std::string& message, const platform::Image& image,
                                commands::PictureWindowInterface*) {
    const DeleteAlertAnswer answer = AppServices::current().deleteAlert(message, image);
    // The box is stored whichever button was pressed.
    foundation::Config::setDeletePrompt(!answer.suppress);
    return answer.deleteChosen;
}

commands::PictureControllerInterface* AppDelegate::keyPictureController() {
    const auto key = platform::Window::keyWindow();
    if (!key) return nullptr;
    for (const auto& controller : _picControllers) {
        if (controller->port() && controller->port()->platformWindow() == key) {
            return controller.get();
        }
    }
    return nullptr;
}

}  // namespace gm::app
