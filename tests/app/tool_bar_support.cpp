// SPDX-License-Identifier: MIT
#include "tool_bar_fakes.h"

#include "platform/views/view.h"

namespace gm::app::testing {

BarInWindow::BarInWindow(double width, double height)
    : controller(commands::testing::FakeController::make(false)),
      window(std::make_shared<FakeBarWindow>(platform::Rect{0, 0, width, height})),
      bar(std::make_shared<PictureToolBar>()) {
    window->controller = controller.get();
    auto content = std::make_shared<platform::View>(platform::Rect{0, 0, width, height});
    window->setContentView(content);
    content->addSubview(bar);
    bar->setFrame({0, 0, width, height});
    bar->setBackground(true);
}

BarInWindow::~BarInWindow() {
    window->controller = nullptr;
}

}  // namespace gm::app::testing
