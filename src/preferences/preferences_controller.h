// SPDX-License-Identifier: MIT
#pragma once

// The preferences window: a fixed 600 x 500 window with a side bar (the program's icon, name
// and version), a close button and a page switcher in its 32-point header strip, and one page
// at a time on the right, rebuilt from the stored settings whenever the user switches to it. It
// presents the pages' editor panels over a cover and shows their prompts. Main thread only; make it
// with PreferencesController::make.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "app/title_bar_view.h"
#include "platform/application/machine.h"
#include "platform/views/button_control.h"
#include "platform/views/event_monitor.h"
#include "platform/windows/window.h"
#include "preferences/panel_host.h"
#include "widgets/action_receiver.h"
#include "widgets/button_group.h"

namespace gm::preferences {

class PreferencesController : public PanelHost,
                              public widgets::ActionReceiver,
                              public platform::WindowDelegate,
                              public std::enable_shared_from_this<PreferencesController> {
  public:
    enum class Page { General, Shortcut, Mouse };

    static constexpr double kSideBarWidth = 160;
    static constexpr platform::Size kWindowSize{600, 500};

    static std::shared_ptr<PreferencesController> make(
        Page page, std::uint64_t physicalMemory = platform::physicalMemory());
    explicit PreferencesController(std::uint64_t physicalMemory);
    ~PreferencesController() override;

    const std::shared_ptr<platform::Window>& window() const { return _window; }
    const std::shared_ptr<platform::View>& rightView() const { return _rightView; }
    void setRightView(std::shared_ptr<platform::View> view);
    const platform::Rect& rightRect() const { return _rightRect; }
    const std::shared_ptr<widgets::ButtonGroup>& navButton() const { return _navButton; }
    const std::shared_ptr<app::TitleBarView>& titleBar() const { return _titleBar; }
    std::shared_ptr<platform::View> panelHolder() const { return _panelHolder.lock(); }
    // The version text of the side bar.
    static std::string versionText();

    void show(Page page);
    void showGeneral();
    void showShortcut();
    void showMouse();
    void clickNav(widgets::ButtonGroup& sender);
    // Shows the window and gives it the keyboard; when it closes, the window that held the
    // keyboard before takes it back.
    void showWindow();
    // Called once the window has closed.
    std::function<void()> onClose;

    void showPanel(const std::shared_ptr<platform::View>& view) override;
    void hidePanel() override;
    void prompt(const icons::IconRef& icon, std::optional<std::string> text) override;
    void promptError(const icons::IconRef& icon, std::optional<std::string> text) override;
    static std::shared_ptr<platform::ButtonControl> makeCheckbox(
        std::int64_t tag, const std::string& title, bool state,
        platform::ButtonControl::Action action);

    void performAction(const widgets::Selector& selector, platform::View& sender) override;
    void windowWillClose(platform::Window& window) override;

  private:
    void build();
    void buildSideBar(platform::View& content);
    void buildSwitcher(platform::View& content);
    void buildTitleBar(platform::View& content);
    // Esc in this window closes the open panel, else the window; false for other keys and
    // while a key field records key presses, since Esc is then the key being recorded.
    bool handleEsc(const platform::Event& event);
    bool keyFieldCapturing() const;
    template <class PageView>
    bool isShowing() const;
    // The view that prompts are shown on: over everything else of the content, the cover and
    // an open panel included, and letting the pointer through.
    platform::View& promptView(platform::View& content);

    std::shared_ptr<platform::Window> _window;
    // The window that held the keyboard when this one was last shown.
    std::weak_ptr<platform::Window> _cameFrom;
    std::shared_ptr<platform::View> _rightView;
    platform::Rect _rightRect;
    std::shared_ptr<widgets::ButtonGroup> _navButton;
    std::shared_ptr<app::TitleBarView> _titleBar;
    platform::MonitorId _escMonitor = 0;
    std::weak_ptr<platform::View> _panelHolder;
    std::shared_ptr<platform::View> _promptView;
    std::uint64_t _physicalMemory;
};

}  // namespace gm::preferences
