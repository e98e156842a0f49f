// SPDX-License-Identifier: MIT
#pragma once

// A fixture that starts each test from empty settings and the default bindings, with fakes of
// the preferences window (panels and prompts) and of the application's open windows; and one
// that shows the real preferences window to drive it at places on screen.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commands/command.h"
#include "commands/shortcuts.h"
#include "foundation/config.h"
#include "platform/dispatch/dispatch.h"
#include "platform/dispatch/timers.h"
#include "platform/settings/settings_store.h"
#include "platform/windows/window.h"
#include "preferences/panel_host.h"
#include "preferences/preferences_controller.h"
#include "preferences/preferences_host.h"
#include "support/pointer_driver.h"
#include "support/settings_file.h"

namespace gm::preferences::testing {

// Records what a page asks of its window.
class FakePanelHost : public PanelHost {
  public:
    void showPanel(const std::shared_ptr<platform::View>& view) override { panel = view; }
    void hidePanel() override {
        panel.reset();
        ++hides;
    }
    void prompt(const icons::IconRef&, std::optional<std::string> text) override {
        prompts.push_back(text.value_or(""));
    }
    void promptError(const icons::IconRef&, std::optional<std::string> text) override {
        errors.push_back(text.value_or(""));
    }

    std::shared_ptr<platform::View> panel;
    int hides = 0;
    std::vector<std::string> prompts;
    std::vector<std::string> errors;
};

// Stands for the application's open picture windows.
class FakeWindows : public PreferencesHost {
  public:
    struct Move {
        foundation::WindowPosition position;
        bool fitColumn;
        bool smaller;
    };
    void setWindowShadow(bool shadow) override { shadows.push_back(shadow); }
    void setTransparencyGrid(bool on) override { grids.push_back(on); }
    void moveWindows(foundation::WindowPosition position, bool fitColumn, bool smaller) override {
        moves.push_back({position, fitColumn, smaller});
    }
    void setThumbnailScaleLevel(std::int64_t level) override { levels.push_back(level); }

    std::vector<bool> shadows;
    std::vector<bool> grids;
    std::vector<Move> moves;
    std::vector<std::int64_t> levels;
};

class PreferencesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clearSettings();
        PreferencesHost::setShared(&windows);
    }
    void TearDown() override {
        PreferencesHost::setShared(nullptr);
        clearSettings();
    }

    // Runs the frame clock for half a second, so fades and other animations end.
    void settle() {
        for (int frame = 0; frame < 30; ++frame) {
            clock.clock.advance(1.0 / 60);
            clock.clock.fireFrame();
        }
    }

    static void clearSettings() {
        gm::testing::clearSettingsFile();
        foundation::Config::forgetApplicationSettings();
        commands::Command::forgetUserCommands();
        commands::Shortcuts::forgetBindings();
    }

    platform::ManualClockScope clock;
    std::shared_ptr<FakePanelHost> host = std::make_shared<FakePanelHost>();
    FakeWindows windows;
};

// The preferences window shown on a page, with a pointer and keyboard to drive it; closed after
// each test.
class PreferencesWindowTest : public PreferencesTest {
  protected:
    void open(PreferencesController::Page page = PreferencesController::Page::Shortcut,
              std::uint64_t memory = 8ull << 30) {
        controller = PreferencesController::make(page, memory);
        platform::drainMainQueue();
        controller->window()->makeKeyAndOrderFront();
        settle();
        gm::testing::PointerDriver::settle();
    }
    void TearDown() override {
        if (controller) controller->window()->close();
        PreferencesTest::TearDown();
    }

    std::shared_ptr<PreferencesController> controller;
    gm::testing::PointerDriver pointer;
};

}  // namespace gm::preferences::testing
