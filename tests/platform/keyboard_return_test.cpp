// SPDX-License-Identifier: MIT
// Where the keyboard goes when a window that held it goes, on the offscreen platform: the window
// it came from while that is shown, else the shown window that was active last; nowhere while a
// shown window holds it already.

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include "platform/dispatch/dispatch.h"
#include "platform/windows/keyboard_return.h"
#include "platform/windows/window.h"
#include "platform/windows/window_host.h"

namespace gm::platform {
namespace {

class KeyboardReturnTest : public ::testing::Test {
  protected:
    void TearDown() override {
        for (const auto& window : {a, b, leaving})
            if (window->isVisible()) window->close();
        drainMainQueue();
    }
    static std::shared_ptr<Window> shown() {
        auto window = std::make_shared<Window>(Rect{0, 0, 200, 200});
        window->orderFront();
        return window;
    }
    static bool activeIs(const std::shared_ptr<Window>& window) {
        return QApplication::activeWindow() == static_cast<QWidget*>(window->host());
    }
    static void activate(const std::shared_ptr<Window>& window) {
        window->makeKeyAndOrderFront();
        runMainUntil([&] { return activeIs(window); }, 2);
    }
    // `first` and then `second` were active, then `leaving`, which goes.
    void leave(const std::shared_ptr<Window>& first, const std::shared_ptr<Window>& second) {
        activate(first);
        activate(second);
        activate(leaving);
        leaving->orderOut();
    }
    // After the return, nothing else is pending: the window that holds the keyboard now.
    static std::shared_ptr<Window> holderAfterReturn(std::weak_ptr<Window> cameFrom) {
        returnKeyboard(std::move(cameFrom));
        drainMainQueue();
        runMainUntil([] { return Window::keyWindow() != nullptr; }, 2);
        return Window::keyWindow();
    }

    std::shared_ptr<Window> a = shown(), b = shown(), leaving = shown();
};

TEST_F(KeyboardReturnTest, GoesToTheWindowItCameFromWhileThatIsShown) {
    leave(b, a);
    EXPECT_EQ(holderAfterReturn(b), b);
}

// Not the window shown first (`a`), nor a hidden one it came from.
TEST_F(KeyboardReturnTest, ElseToTheShownWindowActiveLast) {
    leave(a, b);
    EXPECT_EQ(holderAfterReturn({}), b);
    leave(b, a);
    b->orderOut();
    EXPECT_EQ(holderAfterReturn(b), a);
}

// A window of the program that held the keyboard closes: the window active before it takes it,
// with nobody asking for it.
TEST_F(KeyboardReturnTest, AClosingWindowLeavesItToTheShownWindowActiveLast) {
    activate(b);
    activate(a);
    activate(leaving);
    leaving->close();
    drainMainQueue();
    runMainUntil([] { return Window::keyWindow() != nullptr; }, 2);
    EXPECT_EQ(Window::keyWindow(), a);
}

// The window's delegate named the window it came from as the window closed: that window takes
// the keyboard, not the one active last.
TEST_F(KeyboardReturnTest, AClosingWindowLeavesItToTheWindowItsDelegateNamed) {
    activate(a);
    activate(b);
    activate(leaving);
    returnKeyboard(a);
    leaving->close();
    drainMainQueue();
    runMainUntil([] { return Window::keyWindow() != nullptr; }, 2);
    EXPECT_EQ(Window::keyWindow(), a);
}

TEST_F(KeyboardReturnTest, LeavesAShownWindowThatHoldsItAlready) {
    leave(b, a);
    activate(a);
    EXPECT_EQ(holderAfterReturn(b), a);
}

}  // namespace
}  // namespace gm::platform
