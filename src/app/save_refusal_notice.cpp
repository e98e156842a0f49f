// SPDX-License-Identifier: MIT
#include "app/save_refusal_notice.h"

#include <set>

#include "app/app_delegate.h"
#include "platform/dispatch/dispatch.h"
#include "platform/settings/settings_store.h"
#include "platform/windows/window.h"

namespace gm::app {
namespace {

// Turns refused settings saves into prompts and remembers which paths were already shown. The
// refusal listener queues `show` on the main thread; it builds the message, offers it to the
// preferences prompter first and falls back to a picture window's controller. A path is recorded
// only after one of them took the message, so a refusal that had nowhere to appear is tried again
// the next time.
struct NoticeState {
    std::set<std::string> shown;
    std::function<bool(const std::string&)> preferencesPrompter;
};

NoticeState& noticeState() {
    // Allocated once and never deleted, so it stays usable even while static objects are being
    // destroyed at exit.
    static auto* const state = new NoticeState();
    return *state;
}

// The key picture window's controller, else the newest one that has a window.
PictureControllerPtr noticeController() {
    const AppDelegate* delegate = AppDelegate::appShared();
    if (delegate == nullptr) return nullptr;
    const auto key = platform::Window::keyWindow();
    PictureControllerPtr chosen;
    for (const auto& controller : delegate->picControllers()) {
        if (!controller || !controller->port()) continue;
        if (key && controller->port()->platformWindow() == key) return controller;
        // Overwritten on each pass, so without a key match the last listed controller with a port
        // wins: of A, B and C, where C has no port, B is returned.
        chosen = controller;
    }
    return chosen;
}

}  // namespace

void SaveRefusalNotice::install() {
    platform::SettingsStore::setRefusalListener(
        [](const std::string& filePath) { platform::mainAsync([filePath] { show(filePath); }); });
}

bool SaveRefusalNotice::show(const std::string& filePath) {
    auto& state = noticeState();
    if (state.shown.count(filePath) != 0) return true;
    const std::string message = text(filePath);
    bool shown = state.preferencesPrompter && state.preferencesPrompter(message);
    if (!shown) {
        // Held: a prompt may run window code that drops the delegate's entry.
        if (const PictureControllerPtr controller = noticeController()) {
            controller->port()->promptError(IconId::general, message);
            shown = true;
        }
    }
    if (shown) state.shown.insert(filePath);
    return shown;
}

std::string SaveRefusalNotice::text(const std::string& filePath) {
    return "Can't Save: " + filePath;
}

void SaveRefusalNotice::setPreferencesPrompter(
    std::function<bool(const std::string& text)> prompter) {
    noticeState().preferencesPrompter = std::move(prompter);
}

void SaveRefusalNotice::forget() {
    noticeState().shown.clear();
}

}  // namespace gm::app
