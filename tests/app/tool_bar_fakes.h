// SPDX-License-Identifier: MIT
#pragma once

// A picture window for toolbar tests: a real platform window that records the tips and size
// toggles the bar asks for and reports the states the item updaters read.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/picture_tool_bar.h"
#include "app/tool_bar_window.h"
#include "fakes.h"
#include "platform/windows/window.h"

namespace gm::app::testing {

class FakeBarWindow : public platform::Window,
                      public commands::testing::FakeWindow,
                      public ToolBarWindow {
  public:
    explicit FakeBarWindow(const platform::Rect& frame) : platform::Window(frame) {}

    std::optional<foundation::DisplayMode> mode;
    std::optional<bool> fixed;
    std::optional<bool> pinned;
    int tipsShown = 0;
    std::string lastTip;
    int tipsHidden = 0;
    std::vector<platform::Event> movesFrom;  // the presses that moved the window

    void showToolTip(const std::string& text, const platform::Layer&) override {
        ++tipsShown;
        lastTip = text;
    }
    void hideToolTip() override { ++tipsHidden; }
    void moveByTitleBar(const platform::Event& press) override { movesFrom.push_back(press); }
    std::optional<foundation::DisplayMode> bodyDisplayMode() override { return mode; }
    std::optional<bool> fixedWindowSize() override { return fixed; }
    std::optional<bool> isPreventingSleep() override { return pinned; }
};

// A bar spanning the top 38 points of a window of the given width, with its controller.
struct BarInWindow {
    std::shared_ptr<commands::testing::FakeController> controller;
    std::shared_ptr<FakeBarWindow> window;
    std::shared_ptr<PictureToolBar> bar;

    explicit BarInWindow(double width, double height = 38);
    ~BarInWindow();
};

}  // namespace gm::app::testing
