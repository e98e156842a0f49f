// SPDX-License-Identifier: MIT
#include "platform/windows/keyboard_return.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "platform/dispatch/dispatch.h"
#include "platform/windows/window.h"

namespace gm::platform {
namespace {

// The windows that were made active, the most recent last.
std::vector<std::weak_ptr<Window>>& activations() {
    static std::vector<std::weak_ptr<Window>> windows;
    return windows;
}

bool sameWindow(const std::weak_ptr<Window>& a, const std::weak_ptr<Window>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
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
    mainAsync([cameFrom = std::move(cameFrom)] {
        // A window that went keeps being reported active until the window system says otherwise.
        const QWidget* active = QApplication::activeWindow();
        if (active != nullptr && active->isVisible()) return;
        auto target = cameFrom.lock();
        if (!target || !target->isVisible()) target = lastActiveWindow();
        if (target) target->makeKeyAndOrderFront();
    });
}

}  // namespace gm::platform
