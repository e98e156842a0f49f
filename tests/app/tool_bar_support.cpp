// SPDX-License-Identifier: MIT
#include "tool_bar_fakes.h"

#include <stdexcept>

#include "platform/views/view.h"

namespace gm::app::testing {

BarInWindow::BarInWindow(double width, double height)
    : controller(commands::testing::FakeController::make(false)),
      window(std::make_shared<FakeBarWindow>(platform::Rect{0, 0, width, height})),
      bar(std::make_shared<PictureToolBar>()) {
    // A plain pointer that owns nothing: the controller has to outlive the window's use of it.
    window->controller = controller.get();
    auto content = std::make_shared<platform::View>(platform::Rect{0, 0, width, height});
    window->setContentView(content);
    content->addSubview(bar);
    bar->setFrame({0, 0, width, height});
    bar->setBackground(true);
}

BarInWindow::~BarInWindow() {
    // Another owner may keep the window after this struct is gone, and its pointer would then lead
    // to a destroyed controller.
    window->controller = nullptr;
}

PictureToolItemPtr itemLabelled(const PictureToolBar& bar, const std::string& label) {
    for (const auto& item : bar.items()) {
        // With a repeated label the first item in the bar's order is returned.
        if (item->label() == label) return item;
    }
    throw std::runtime_error("no toolbar item labelled \"" + label + "\"");
}

}  // namespace gm::app::testing
