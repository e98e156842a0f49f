// SPDX-License-Identifier: MIT
#include "platform/windows/keyboard_return.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <optional>
#include <vector>

#include "platform/dispatch/dispatch.h"
#include "platform/views/xcb_window_tree.h"
#include "platform/windows/window.h"

namespace gm::platform {
namespace {

// The windows that were made active, the most recent last.
std::vector<std::weak_ptr<Window>>& activations() {
    static std::vector<std::weak_ptr<Window>> windows;
    return windows;
}

// The window named by the return queued on the main queue, while one is; empty when none was
// named.
std::optional<std::weak_ptr<Window>>& pendingReturn() {
    static std::optional<std::weak_ptr<Window>> pending;
    return pending;
}

bool sameWindow(const std::weak_ptr<Window>& a, const std::weak_ptr<Window>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

// Whether a window holds the keyboard already. The X server is asked where it can be: the
// application hears of a focus change a while after it is made, and may still take a window that
// has just lost it for the active one. Elsewhere the application's word stands, where a window
// that went keeps being reported active until the window system says otherwise.
bool keyboardHasHolder() {
    if (const auto focus = serverFocusTopLevel()) return *focus != XCB_NONE;
    const QWidget* active = QApplication::activeWindow();
    return active != nullptr && active->isVisible();
}

}  // namespace

void Window::noteActivated() {
    auto& all = activations();
    const std::weak_ptr<Window> self = weak_from_this();
    std::erase_if(all, [&](const auto& w) { return w.expired() || sameWindow(w, self); });
    if (!self.expired()) all.push_back(self);
}

std::shared_ptr<Window> lastActiveWindow() {
    const auto& all = activations();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (auto window = it->lock(); window && window->isVisible()) return window;
    }
    return nullptr;
}

void returnKeyboard(std::weak_ptr<Window> cameFrom) {
    // A window that goes asks for a return as its delegate may have asked already (the
    // preferences, for the window they came from): one return serves both, to the window named.
    auto& pending = pendingReturn();
    if (pending) {
        if (!cameFrom.expired()) *pending = std::move(cameFrom);
        return;
    }
    pending = std::move(cameFrom);
    mainAsync([] {
        auto& queued = pendingReturn();
        const std::weak_ptr<Window> from = queued.value_or(std::weak_ptr<Window>());
        queued.reset();
        if (keyboardHasHolder()) return;
        auto target = from.lock();
        if (!target || !target->isVisible()) target = lastActiveWindow();
        if (target) target->makeKeyAndOrderFront();
    });
}

}  // namespace gm::platform
