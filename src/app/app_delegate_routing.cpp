// SPDX-License-Identifier: MIT
// Where an open request goes: the window that already shows the one path, a reusable window,
// or a new controller; with no paths, one empty window when there is none.

#include "app/app_delegate.h"
#include "foundation/config.h"
#include "sources/path_helpers.h"

namespace gm::app {
namespace {

// Routes requests to open paths among the controllers in `_picControllers`, which these methods
// read and only `open` adds to. `open` asks `controllerShowing` first, and only for a single path,
// then `reusableController`, and makes a controller when both return null. The two helpers compare
// path strings exactly, so a request must be spelled the way the scanner or picture spells its own
// path.
bool showsFolder(PictureController& controller, const std::string& url) {
    WindowPort* window = controller.port();
    if (!window || !window->hasThumbView()) return false;
    const ScannerPtr scanner = window->thumbScanner();
    return scanner && scanner->url() == url;
}

bool showsPicture(PictureController& controller, const std::string& url) {
    WindowPort* window = controller.port();
    if (!window || !window->hasSoloView()) return false;
    const ImageRefPtr picture = window->soloPicture();
    return picture && picture->path() == url;
}

}  // namespace

void AppDelegate::open(const std::optional<std::vector<std::string>>& urls) {
    if (!urls) {
        if (_picControllers.empty()) _picControllers.push_back(PictureController::init());
        return;
    }
    // Several paths skip this search, because a window is matched by one folder or one picture.
    if (urls->size() == 1) {
        if (auto shown = controllerShowing(urls->front())) {
            shown->bringToFront();
            return;
        }
    }
    if (auto reusable = reusableController()) {
        reusable->load(*urls);
        reusable->bringToFront();
        return;
    }
    _picControllers.push_back(PictureController::initWithUrls(*urls));
}

PictureControllerPtr AppDelegate::controllerShowing(const std::string& url) {
    // The path's kind is read once and picks the test: a folder matches a grid's scanner, anything
    // else the picture of a solo view.
    const bool folder = sources::fileStatus(url);
    for (const auto& controller : _picControllers) {
        if (folder ? showsFolder(*controller, url) : showsPicture(*controller, url)) {
            return controller;
        }
    }
    return nullptr;
}

PictureControllerPtr AppDelegate::reusableController() {
    const bool single = foundation::Config::singleWindow();
    for (const auto& controller : _picControllers) {
        // In single-window mode the first controller is taken even when it shows something; null
        // then means the list is empty.
        if (single || controller->isBlank() || controller->isClosed()) return controller;
    }
    return nullptr;
}

}  // namespace gm::app
