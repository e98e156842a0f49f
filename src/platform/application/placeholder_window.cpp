// SPDX-License-Identifier: MIT
#include "platform/application/placeholder_window.h"

#include <QCoreApplication>

#include "platform/layers/text_layer.h"

namespace gm::platform {
namespace {

// Builds a fixed-size window centred on the main screen, whose content view is a coloured body
// with one centred line of text as a sublayer. The constructor sets only the window's own
// properties; make() adds the body, so a window constructed directly has none.
constexpr Size kSize{800, 600};
constexpr double kTitleBarHeight = 38;
constexpr int kKeyW = 0x0D;
constexpr int kKeyQ = 0x0C;

std::shared_ptr<View> makeBody(Size size) {
    auto body = std::make_shared<View>(Rect{{0, 0}, size});
    body->layer()->setBackgroundColor(Color{37 / 255.0, 37 / 255.0, 45 / 255.0, 1});
    auto title = std::make_shared<TextLayer>();
    title->setString("Glintmosaic");
    title->setFont(Font::system(13));
    title->setForegroundColor(Color::gray(0.85));
    title->setAlignmentMode(TextAlignment::center);
    // Measured from the bottom edge: 600 - 38 + 11 = 573, so the text spans 573 to 593, inside the
    // title bar's 562 to 600.
    title->setFrame({0, size.height - kTitleBarHeight + 11, size.width, 20});
    body->layer()->addSublayer(title);
    return body;
}

}  // namespace

std::shared_ptr<PlaceholderWindow> PlaceholderWindow::make() {
    const Rect screen = Window::mainScreenVisibleFrame();
    const Rect frame{screen.midX() - kSize.width / 2, screen.midY() - kSize.height / 2, kSize.width,
                     kSize.height};
    auto window = std::make_shared<PlaceholderWindow>(frame);
    window->setContentView(makeBody(kSize));
    return window;
}

PlaceholderWindow::PlaceholderWindow(const Rect& frame) : Window(frame) {
    setTitle("Glintmosaic");
    setTitleBarHeight(kTitleBarHeight);
    setMinSize({320, 240});
}

void PlaceholderWindow::keyDown(const Event& event) {
    // Keys without the command modifier end here and are not passed on to Window.
    if (!has(event.modifierFlags, ModifierFlags::command)) return;
    if (event.keyCode == kKeyW) performClose();
    if (event.keyCode == kKeyQ) QCoreApplication::quit();
}

}  // namespace gm::platform
