// SPDX-License-Identifier: MIT
#include "app/picture_controller.h"

#include "app/app_services.h"
#include "platform/text/localized.h"

namespace gm::app {
namespace {

WindowFactory& windowFactory() {
    static WindowFactory factory;
    return factory;
}

}  // namespace

WindowPortPtr PictureController::makeWindow(const std::shared_ptr<PictureController>& controller,
                                            std::optional<Rect> frame) {
    return windowFactory() ? windowFactory()(controller, frame) : nullptr;
}

void PictureController::setWindowFactory(WindowFactory factory) {
    windowFactory() = std::move(factory);
}

std::shared_ptr<PictureController> PictureController::init() {
    auto controller = std::make_shared<PictureController>();
    controller->showScanner(nullptr, DisplayMode::solo, nullptr, AnimateFlags::none);
    return controller;
}

std::shared_ptr<PictureController> PictureController::initWithUrls(std::vector<std::string> urls) {
    auto controller = std::make_shared<PictureController>();
    // Only a missing window counts: a failed load of a new controller leaves an empty window.
    controller->load(urls, [weak = controller->weakSelf()](bool) {
        auto self = weak.lock();
        if (!self || self->window()) return;
        // The empty window says why it is empty: a new window has nowhere else to say it.
        self->showScanner(
            nullptr, DisplayMode::solo,
            [weak](bool) {
                if (auto shown = weak.lock()) shown->promptLoadFailure(false);
            },
            AnimateFlags::none);
    });
    return controller;
}

PictureController::PictureController() = default;

PictureController::~PictureController() {
    allowSleep();
}

std::optional<std::string> PictureController::rootPath() const {
    std::lock_guard lock(_rootPathMutex);
    return _rootPath;
}

void PictureController::setRootPath(std::optional<std::string> path) {
    std::lock_guard lock(_rootPathMutex);
    _rootPath = std::move(path);
}

void PictureController::setDisplayInspector(bool value) {
    _displayInspector = value;
    WindowPort* window = port();
    if (!value) {
        if (window && window->hasSoloView()) window->hideInspector();
        return;
    }
    if (window && window->hasSoloView() && window->soloPicture()) {
        window->showInspector();
    } else if (window) {
        // The flag stays set, so the next picture shown opens with the inspector.
        window->promptError(IconId::picture, platform::localizedString("No picture found!"));
    }
}

commands::PictureWindowInterface* PictureController::picWindow() {
    return _window ? _window->commandsWindow() : nullptr;
}

DisplayMode PictureController::displayMode() {
    return _window && _window->hasBody() ? _window->bodyDisplayMode() : DisplayMode::solo;
}

bool PictureController::isBlank() const {
    if (!_window) return true;
    return _window->hasBody() && _window->isEmpty();
}

bool PictureController::isClosed() const {
    if (!_window) return true;
    return !_window->isVisible() && !_window->isMiniaturized();
}

void PictureController::close() {
    if (_window) _window->close();
}

void PictureController::bringToFront() {
    // Linux desktops bring a shown window to the current workspace themselves.
    if (_window) _window->makeKeyAndOrderFront();
}

}  // namespace gm::app
