// SPDX-License-Identifier: MIT
// Window frames kept in the standard settings under an autosave name, as y-up screen points.

#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <optional>

#include "platform/dispatch/timers.h"
#include "platform/settings/settings_store.h"
#include "platform/windows/screen_coordinates.h"
#include "platform/windows/screen_fit.h"
#include "platform/windows/window.h"
#include "platform/windows/window_host.h"

namespace gm::platform {
namespace {

// Seconds after the last frame change before the frame is written.
constexpr double kSaveDelay = 0.5;

std::string keyFor(const std::string& name) {
    return "Window Frame " + name;
}

std::optional<double> number(const SettingValue& value) {
    if (const auto* d = value.as<double>()) return *d;
    if (const auto* i = value.as<std::int64_t>()) return static_cast<double>(*i);
    return std::nullopt;
}

// A stored frame of another shape, with an element that could not be read, or with an empty or
// endless size, reads as none.
std::optional<Rect> savedFrame(const std::optional<SettingValue>& stored) {
    const auto* list = stored ? stored->as<SettingList>() : nullptr;
    if (list == nullptr || list->size() != 4) return std::nullopt;
    double v[4];
    for (int i = 0; i < 4; ++i) {
        const auto n = number((*list)[i]);
        if (!n || !std::isfinite(*n)) return std::nullopt;
        v[i] = *n;
    }
    if (v[2] <= 0 || v[3] <= 0) return std::nullopt;
    return Rect{v[0], v[1], v[2], v[3]};
}

Rect yUpScreenRect(const QRect& qt) {
    return screenRectFromQt(
        {double(qt.x()), double(qt.y()), double(qt.width()), double(qt.height())},
        mainScreenQtGeometry());
}

// The screens attached now, the main one first.
std::vector<ScreenArea> attachedScreens() {
    std::vector<ScreenArea> screens;
    const QScreen* main = QGuiApplication::primaryScreen();
    if (main != nullptr) {
        screens.push_back(
            {yUpScreenRect(main->geometry()), yUpScreenRect(main->availableGeometry())});
    }
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen == main) continue;
        screens.push_back(
            {yUpScreenRect(screen->geometry()), yUpScreenRect(screen->availableGeometry())});
    }
    return screens;
}

}  // namespace

void Window::setFrameAutosaveName(std::string name) {
    _autosaveName = std::move(name);
    if (_autosaveName.empty()) return;
    const auto stored = SettingsStore::standard().value(keyFor(_autosaveName));
    if (auto frame = savedFrame(stored)) {
        // The frame may come from a screen that is no longer there, or from a larger one: it
        // is shown on a screen of now, while the store keeps it as it was until the window
        // moves or is resized.
        setFrame(fitOntoScreens(*frame, attachedScreens()), false);
        if (_frameSaveTimer != 0) TimerService::current().cancel(_frameSaveTimer);
        _frameSaveTimer = 0;
    } else if (!stored || unreadableCount(*stored) == 0) {
        // A frame with an element that could not be read stays as it is until the window's
        // frame changes.
        scheduleFrameSave();
    }
}

void Window::scheduleFrameSave() {
    if (_autosaveName.empty()) return;
    auto& clock = TimerService::current();
    clock.cancel(_frameSaveTimer);
    _frameSaveTimer = clock.schedule(kSaveDelay, false, [weak = weak_from_this()] {
        if (auto self = weak.lock()) self->saveFrameNow();
    });
}

void Window::saveFrameNow() {
    if (_frameSaveTimer != 0) TimerService::current().cancel(_frameSaveTimer);
    _frameSaveTimer = 0;
    if (_autosaveName.empty()) return;
    SettingsStore::standard().set(
        keyFor(_autosaveName),
        SettingList{_frame.x(), _frame.y(), _frame.width(), _frame.height()});
}

}  // namespace gm::platform
