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
    bool pinned = false;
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
    bool isPinned() override { return pinned; }
};

// A bar spanning the top 38 points of a window of the given width, with its controller.
struct BarInWindow {
    std::shared_ptr<commands::testing::FakeController> controller;
    std::shared_ptr<FakeBarWindow> window;
    std::shared_ptr<PictureToolBar> bar;

    explicit BarInWindow(double width, double height = 38);
    ~BarInWindow();
};

// The bar's item with that label. A label no item has fails the case with an exception, which
// GoogleTest reports and goes on from, where a null item would crash the whole test program.
PictureToolItemPtr itemLabelled(const PictureToolBar& bar, const std::string& label);

}  // namespace gm::app::testing
