// SPDX-License-Identifier: MIT
// Windows on the offscreen platform: y-up frames placed on Qt's grid, the content view following
// the frame, animated frame changes paced by a manual clock, and the close protocol.

#include <gtest/gtest.h>

#include <QBackingStore>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "platform/dispatch/timers.h"
#include "platform/settings/settings_store.h"
#include "platform/windows/window.h"
#include "platform/windows/window_host.h"

using namespace gm::platform;

namespace {

int screenHeight() {
    return QGuiApplication::primaryScreen()->geometry().height();
}

QRect hostGeometry(const Window& window) {
    return static_cast<QWidget*>(window.host())->geometry();
}

struct CloseRecorder : WindowDelegate {
    bool allow = true;
    int asked = 0, willClose = 0;
    bool windowShouldClose(Window&) override {
        ++asked;
        return allow;
    }
    void windowWillClose(Window&) override { ++willClose; }
};

TEST(Window, YUpFramesArePlacedFromTheBottomOfTheMainScreen) {
    auto window = std::make_shared<Window>(Rect{100, 50, 300, 200});
    EXPECT_EQ(window->frame(), (Rect{100, 50, 300, 200}));
    EXPECT_EQ(hostGeometry(*window), QRect(100, screenHeight() - 250, 300, 200));
    window->setFrameOrigin({10, 0});
    EXPECT_EQ(hostGeometry(*window), QRect(10, screenHeight() - 200, 300, 200));
}

TEST(Window, TheContentViewFillsTheFrame) {
    auto window = std::make_shared<Window>(Rect{0, 0, 300, 200});
    auto content = std::make_shared<View>();
    window->setContentView(content);
    EXPECT_EQ(content->frame(), (Rect{0, 0, 300, 200}));
    EXPECT_EQ(content->window(), window);
    window->setFrame({0, 0, 400, 250});
    EXPECT_EQ(content->frame(), (Rect{0, 0, 400, 250}));
}

TEST(Window, MinimumSizeHoldsForFramesAskedFor) {
    auto window = std::make_shared<Window>(Rect{0, 0, 300, 200});
    window->setMinSize({320, 240});
    window->setFrame({0, 0, 100, 100});
    EXPECT_EQ(window->frame().size, (Size{320, 240}));
}

TEST(Window, AnimatedFrameChangesFollowTheFrameClockThenComplete) {
    ManualClockScope clock;
    auto window = std::make_shared<Window>(Rect{0, 0, 100, 100});
    window->orderFront();
    int completions = 0;
    window->setFrame({100, 0, 200, 100}, true, true, [&] { ++completions; });
    EXPECT_EQ(window->frame(), (Rect{0, 0, 100, 100}));
    clock.clock.advance(0.1);
    clock.clock.fireFrame();
    EXPECT_GT(window->frame().x(), 0);
    EXPECT_LT(window->frame().x(), 100);
    EXPECT_EQ(completions, 0);
    clock.clock.advance(0.2);
    clock.clock.fireFrame();
    EXPECT_EQ(window->frame(), (Rect{100, 0, 200, 100}));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(clock.clock.pendingFrames(), 0u);
}

TEST(Window, ANewFrameCutsTheAnimationShortAndStillCompletesIt) {
    ManualClockScope clock;
    auto window = std::make_shared<Window>(Rect{0, 0, 100, 100});
    window->orderFront();
    int completions = 0;
    window->setFrame({100, 0, 100, 100}, true, true, [&] { ++completions; });
    EXPECT_EQ(completions, 0);
    window->setFrame({5, 5, 100, 100});
    EXPECT_EQ(completions, 1);
    clock.clock.advance(1);
    clock.clock.fireFrame();
    EXPECT_EQ(window->frame(), (Rect{5, 5, 100, 100}));
}

// Nobody sees a hidden window move: a window readied while hidden is shown at its new frame,
// with its content laid out for it, instead of growing in front of the user.
TEST(Window, AHiddenWindowTakesAnAnimatedFrameAtOnce) {
    ManualClockScope clock;
    auto window = std::make_shared<Window>(Rect{0, 0, 100, 100});
    auto content = std::make_shared<View>();
    window->setContentView(content);
    int completions = 0;
    window->setFrame({100, 0, 200, 150}, true, true, [&] { ++completions; });
    EXPECT_EQ(window->frame(), (Rect{100, 0, 200, 150}));
    EXPECT_EQ(content->frame(), (Rect{0, 0, 200, 150}));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(clock.clock.pendingFrames(), 0u);
    EXPECT_FALSE(window->isVisible());
}

struct KeyRecorder : WindowDelegate {
    int became = 0, resigned = 0;
    void windowDidBecomeKey(Window&) override { ++became; }
    void windowDidResignKey(Window&) override { ++resigned; }
};

// The window system makes a shown window key a moment later; an animation that tells it to
// resign before then must not give it an inactive look it would show until then.
TEST(Window, OnlyAWindowThatBecameKeyResigns) {
    auto window = std::make_shared<Window>(Rect{0, 0, 100, 100});
    auto delegate = std::make_shared<KeyRecorder>();
    window->setDelegate(delegate);
    struct Step {
        bool become;
        int became, resigned;
    };
    const Step steps[] = {
        {false, 0, 0}, {true, 1, 0}, {false, 1, 1}, {false, 1, 1}, {true, 2, 1}, {false, 2, 2},
    };
    int i = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(i++);
        if (step.become) {
            window->becomeKeyWindow();
        } else {
            window->resignKeyWindow();
        }
        EXPECT_EQ(delegate->became, step.became);
        EXPECT_EQ(delegate->resigned, step.resigned);
    }
}

struct ResizeRecorder : WindowDelegate {
    int resizes = 0;
    void windowDidResize(Window&) override { ++resizes; }
};

TEST(Window, OnlyResizesTheProgramDidNotAskForReachTheDelegate) {
    ManualClockScope clock;
    auto window = std::make_shared<Window>(Rect{0, 0, 100, 100});
    auto delegate = std::make_shared<ResizeRecorder>();
    window->setDelegate(delegate);
    window->setFrame({0, 0, 300, 200});  // while hidden: its echo comes when it shows
    window->orderFront();
    window->setFrame({0, 0, 320, 240});
    window->setFrame({0, 0, 400, 300}, true, true, nullptr);
    EXPECT_EQ(window->targetFrame(), (Rect{0, 0, 400, 300}));
    clock.clock.advance(0.1);
    clock.clock.fireFrame();
    clock.clock.advance(1);
    clock.clock.fireFrame();
    EXPECT_EQ(window->frame(), (Rect{0, 0, 400, 300}));
    EXPECT_EQ(window->targetFrame(), window->frame());
    EXPECT_EQ(delegate->resizes, 0);
    // The window system (or the user through it) gives the window another size.
    static_cast<QWidget*>(window->host())->resize(500, 300);
    EXPECT_EQ(delegate->resizes, 1);
    EXPECT_EQ(window->frame().size, (Size{500, 300}));
    window->close();
}

TEST(Window, PerformCloseAsksTheDelegateAndCloseDoesNot) {
    auto window = std::make_shared<Window>(Rect{0, 0, 100, 100});
    auto delegate = std::make_shared<CloseRecorder>();
    window->setDelegate(delegate);
    window->orderFront();
    delegate->allow = false;
    window->performClose();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(delegate->asked, 1);
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(delegate->asked, 1);
    EXPECT_EQ(delegate->willClose, 1);
}

TEST(Window, AutosavedFramesAreRestoredAndFollowLaterChanges) {
    ManualClockScope clock;
    auto first = std::make_shared<Window>(Rect{10, 20, 300, 200});
    first->setFrameAutosaveName("FrameTest");
    clock.clock.advance(0.5);
    auto second = std::make_shared<Window>(Rect{0, 0, 100, 100});
    second->setFrameAutosaveName("FrameTest");
    EXPECT_EQ(second->frame(), (Rect{10, 20, 300, 200}));
    second->setFrame({40, 50, 320, 240});
    clock.clock.advance(0.4);
    auto third = std::make_shared<Window>(Rect{0, 0, 100, 100});
    third->setFrameAutosaveName("FrameTest");
    EXPECT_EQ(third->frame(), (Rect{10, 20, 300, 200}));  // not saved yet
    third.reset();
    clock.clock.advance(0.1);
    auto fourth = std::make_shared<Window>(Rect{0, 0, 100, 100});
    fourth->setFrameAutosaveName("FrameTest");
    EXPECT_EQ(fourth->frame(), (Rect{40, 50, 320, 240}));
}

TEST(Window, StoredFramesOfTheWrongShapeAreIgnored) {
    SettingsStore::standard().set("Window Frame Damaged", SettingValue("10 20 30 40"));
    SettingsStore::standard().set("Window Frame Empty", SettingList{1.0, 2.0, 0.0, 5.0});
    for (const char* name : {"Damaged", "Empty"}) {
        auto window = std::make_shared<Window>(Rect{5, 5, 100, 100});
        window->setFrameAutosaveName(name);
        EXPECT_EQ(window->frame(), (Rect{5, 5, 100, 100})) << name;
    }
}

// A stored frame with an element the store could not read is not used, and stays as the file
// spelt it until the window's frame changes.
TEST(Window, AFrameWithAnUnreadableElementStaysUntilTheWindowMoves) {
    ManualClockScope clock;
    const SettingValue stored(SettingList{1.0, 2.0, SettingUnreadable{R"({"real":"wide"})"}, 5.0});
    SettingsStore::standard().set("Window Frame Unread", stored);
    auto window = std::make_shared<Window>(Rect{5, 5, 100, 100});
    window->setFrameAutosaveName("Unread");
    EXPECT_EQ(window->frame(), (Rect{5, 5, 100, 100}));
    clock.clock.advance(1);
    EXPECT_EQ(SettingsStore::standard().value("Window Frame Unread"), stored);
    window->setFrame({6, 7, 110, 120});
    clock.clock.advance(1);
    EXPECT_EQ(SettingsStore::standard().value("Window Frame Unread"),
              SettingValue(SettingList{6.0, 7.0, 110.0, 120.0}));
}

// A frame stored while a larger screen, or another one, was attached opens wholly on the
// screen, no larger than its visible frame; the store keeps the frame as it was until the
// window's frame changes.
TEST(Window, AStoredFrameOffTheScreenOrLargerOpensOnIt) {
    ManualClockScope clock;
    const Rect visible = Window::mainScreenVisibleFrame();
    const SettingList stored[] = {
        {5000.0, 5000.0, 800.0, 600.0},
        {-9000.0, 40.0, 300.0, 200.0},
        {0.0, 0.0, 100000.0, 100000.0},
        {0.0, 0.0, 1e300, 1e300},
    };
    for (const auto& frame : stored) {
        SCOPED_TRACE(*frame[2].as<double>());
        SettingsStore::standard().set("Window Frame Elsewhere", SettingValue(frame));
        auto window = std::make_shared<Window>(Rect{5, 5, 100, 100});
        window->setFrameAutosaveName("Elsewhere");
        EXPECT_TRUE(visible.contains(window->frame())) << window->frame().x();
        const QRect host = hostGeometry(*window);
        EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(host));
        clock.clock.advance(1);
        EXPECT_EQ(SettingsStore::standard().value("Window Frame Elsewhere"), SettingValue(frame));
        window->setFrameOrigin({visible.minX(), visible.minY()});
        clock.clock.advance(1);
        EXPECT_NE(SettingsStore::standard().value("Window Frame Elsewhere"), SettingValue(frame));
    }
}

// Sizes and places far past any screen reach the window system as the largest it takes, never
// as integers that overflowed.
TEST(Window, HugeFramesAndMinimumsStayWithinTheWindowSystemsRange) {
    auto window = std::make_shared<Window>(Rect{0, 0, 100, 100});
    auto* widget = static_cast<QWidget*>(window->host());
    for (const double huge : {1e15, 1e300}) {
        window->setMaxSize({huge, huge});
        window->setFrame({-huge / 2, 0, huge, huge});
        const QRect host = hostGeometry(*window);
        EXPECT_GT(host.width(), 0) << huge;
        EXPECT_GT(host.height(), 0) << huge;
        window->setMinSize({huge, huge});
        EXPECT_GT(widget->minimumWidth(), 0) << huge;
        window->setMinSize({1, 1});
    }
}

TEST(Window, AlphaIsKeptAndClamped) {
    auto window = std::make_shared<Window>(Rect{0, 0, 100, 100});
    window->setAlphaValue(0.25);
    EXPECT_EQ(window->alphaValue(), 0.25);
    window->setAlphaValue(3);
    EXPECT_EQ(window->alphaValue(), 1);
}

// A window readied for showing gets its window-system window and a buffer of its size, and
// stays hidden until it is shown; showing it afterwards keeps its frame. Readying a window that
// is already shown changes nothing.
TEST(Window, PreparingToShowKeepsTheWindowHiddenUntilShown) {
    auto window = std::make_shared<Window>(Rect{40, 60, 320, 240});
    auto* host = static_cast<QWidget*>(window->host());
    window->prepareToShow();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(host->isVisible());
    EXPECT_NE(host->internalWinId(), WId(0));
    ASSERT_NE(host->windowHandle(), nullptr);
    EXPECT_FALSE(host->windowHandle()->isVisible());
    ASSERT_NE(host->backingStore(), nullptr);
    EXPECT_EQ(host->backingStore()->size(), host->size());

    window->makeKeyAndOrderFront();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->frame(), (Rect{40, 60, 320, 240}));
    window->prepareToShow();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->frame(), (Rect{40, 60, 320, 240}));
    window->close();
}

}  // namespace
