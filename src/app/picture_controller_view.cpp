// SPDX-License-Identifier: MIT
// How a window shows its content: zoom and grid columns, the side bar, the inspector, the
// display mode, the fixed size, the pin with its display-sleep inhibit, the sort order and the
// transparency grid.

#include <algorithm>

#include "app/app_services.h"
#include "app/picture_controller.h"
#include "platform/dispatch/dispatch.h"
#include "platform/text/localized.h"

namespace gm::app {
namespace {

constexpr std::int64_t kMinColumns = 1;
constexpr std::int64_t kMaxColumns = 20;
const char* const kAutosaveName = "PictureWindow";
// What the desktop lists as the reason the display stays awake.
const char* const kSleepReason = "Glintmosaic App for Activity";

std::string text(const char* key) {
    return platform::localizedString(key);
}

DisplayMode nextMode(DisplayMode mode) {
    switch (mode) {
        case DisplayMode::solo:
            return DisplayMode::adaptive;
        case DisplayMode::adaptive:
            return DisplayMode::masonry;
        case DisplayMode::masonry:
            return DisplayMode::solo;
    }
    return DisplayMode::solo;
}

}  // namespace

void PictureController::zoom(std::optional<Point> point, double delta) {
    WindowPort* window = port();
    if (!window) return;
    if (window->hasSoloView()) {
        window->zoomSolo(point, delta);
        return;
    }
    if (!window->hasThumbView()) return;
    // Zooming in shows fewer, larger cards; a delta of 0 adds a column.
    const std::int64_t step = delta > 0 ? -1 : 1;
    window->setCardColumn(std::clamp(window->cardColumn() + step, kMinColumns, kMaxColumns));
    _config.setThumbColumnNumber(window->cardColumn());
}

void PictureController::toggleNavigation() {
    if (_window && _window->isNavigationShown()) {
        hideNavigation();
    } else {
        showNavigation();
    }
}

void PictureController::showNavigation() {
    if (_window) _window->showNavigation();
}

void PictureController::hideNavigation() {
    if (_window) _window->hideNavigation();
}

void PictureController::toggleInspector() {
    setDisplayInspector(!_displayInspector);
}

void PictureController::cycleDisplayMode() {
    if (!_window || !_window->hasBody()) return;
    setDisplayMode(nextMode(_window->bodyDisplayMode()));
}

void PictureController::setDisplayMode(DisplayMode mode) {
    if (!platform::isMainThread()) {
        auto self = this->self();
        platform::mainSync([self, mode] { self->setDisplayMode(mode); });
        return;
    }
    if (!_window) return;
    if (_window->hasBody() && _window->bodyDisplayMode() == mode) return;
    display(_window->hasBody() ? _window->bodyScanner() : nullptr, nullptr, mode, nullptr,
            AnimateFlags::pop);
}

void PictureController::toggleFixedWindowSize() {
    const bool fixed = !_config.fixedWindowSize();
    _config.setFixedWindowSize(fixed);
    if (!_window) return;
    if (fixed) {
        // Naming the window stores its present frame under the name, replacing an older one.
        const Rect frame = _window->frame();
        _window->setFrameAutosaveName(kAutosaveName);
        _window->setFrame(frame, true);
        _window->prompt(IconId::fixedSize, text("Fixed Window Size"));
    } else {
        _window->prompt(IconId::sizeToFit, text("Window Size to Fit"));
        _window->fitWindow(true, true);
    }
    _window->refreshToolBar();
}

void PictureController::togglePin() {
    if (_window && _window->level() == platform::WindowLevel::floating) {
        _window->setLevel(platform::WindowLevel::normal);
        if (isPreventingSleep()) allowSleep();
        _window->prompt(IconId::pin, text("Cancel Fixed Window"));
    } else {
        if (_window) _window->setLevel(platform::WindowLevel::floating);
        if (!isPreventingSleep()) preventSleep();
        if (_window) _window->prompt(IconId::pinned, text("Fixed Window"));
    }
    if (_window) _window->refreshToolBar();
}

bool PictureController::preventSleep() {
    if (_assertionID == 0) {
        const auto& inhibit = AppServices::current().inhibitSleep;
        _assertionID = inhibit ? inhibit(kSleepReason) : 0;
        if (_assertionID == 0) return false;
    }
    return true;
}

void PictureController::allowSleep() {
    if (_assertionID != 0) {
        const auto& release = AppServices::current().releaseSleep;
        if (release) release(_assertionID);
    }
    _assertionID = 0;
}

void PictureController::sort(ScannerSortKey key) {
    if (!_window) return;
    if (_window->hasThumbView()) {
        if (auto scanner = _window->thumbScanner()) scanner->setSortKey(key);
    }
    if (_window->hasSoloView()) {
        if (auto scanner = _window->soloScanner()) scanner->setSortKey(key);
    }
    // The window's own key too, or the next display would sort the scanner back by the old one.
    _config.setScannerSortKey(key);
}

void PictureController::setTransparencyGrid(bool on) {
    if (_window) _window->setTransparencyGrid(on);
}

void PictureController::relayoutThumbnails() {
    if (_window) _window->relayoutThumbnails();
}

void PictureController::setHasShadow(bool shadow) {
    if (_window) _window->setHasShadow(shadow);
}

}  // namespace gm::app
