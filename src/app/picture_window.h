// SPDX-License-Identifier: MIT
#pragma once

// The window every window controller shows: a frameless window whose content is the window
// body, with the optional navigation side bar at its left and a title bar (buttons and the
// toolbar) that shows and hides by what the body shows. It forwards prompts, the spinner and
// tool tips to the widget kit, handles Esc and key shortcuts, moves by drags of its body, sizes
// and places itself by its content, and hosts the solo view. Main thread only; make it with
// PictureWindow::make.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/body_grid.h"
#include "app/navigation_bar.h"
#include "app/picture_tool_bar.h"
#include "app/tool_bar_window.h"
#include "app/window_owner.h"
#include "app/window_sizing.h"
#include "commands/picture_controller_interface.h"
#include "platform/views/event_monitor.h"
#include "platform/windows/window.h"
#include "solo/solo_host.h"

namespace gm::app {

class PictureBody;
class PictureWindowContentView;
class TitleBarView;

class PictureWindow : public platform::Window,
                      public commands::PictureWindowInterface,
                      public solo::SoloHost,
                      public platform::WindowDelegate,
                      public ToolBarWindow {
  public:
    using Rect = platform::Rect;
    using Size = platform::Size;
    using Point = platform::Point;

    static constexpr Size defaultWindowSize = sizing::kDefaultWindowSize;
    static constexpr Size minimumWindowSize = sizing::kMinimumBodySize;
    static constexpr double kHoverStripHeight = 50;
    static constexpr double kTitleBarHeight = 30;

    // A window for the controller; without a frame, the default size centred on the main screen.
    static std::shared_ptr<PictureWindow> make(const std::shared_ptr<WindowOwner>& controller,
                                               std::optional<Rect> frame = std::nullopt);
    PictureWindow(const std::shared_ptr<WindowOwner>& controller, const Rect& frame);
    ~PictureWindow() override;

    // --- parts ---
    const std::shared_ptr<PictureBody>& picBody() const { return _picBody; }
    const std::shared_ptr<NavigationBar>& picNav() const { return _picNav; }
    const std::shared_ptr<PictureWindowContentView>& content() const { return _content; }
    const std::shared_ptr<TitleBarView>& titleBarView() const { return _titleBarView; }
    // The topmost view of the content, which lets the mouse through: prompts and tool tips
    // show on it, above the body's views and the title bar.
    const std::shared_ptr<platform::View>& overlay() const { return _overlay; }
    WindowOwner* owner() const;
    std::shared_ptr<WindowOwner> ownerPtr() const { return _owner.lock(); }
    void setOwner(const std::shared_ptr<WindowOwner>& controller) { _owner = controller; }

    // --- queries ---
    bool isNavigationShown() const { return _picNav != nullptr; }
    const std::shared_ptr<PictureToolBar>& toolBar() const { return _toolBar; }
    void setToolBar(std::shared_ptr<PictureToolBar> toolBar);
    Rect screenFrame() const;
    bool isTitleBarHidden() const;
    bool titleBarAutoHidden() const { return _titleBarAutoHidden; }
    bool toolBarAutoHidden() const { return _toolBarAutoHidden; }
    bool toolBarBackground() const { return _toolBarBackground; }
    PictureToolBar::Flag toolBarFlag() const { return _toolBarFlag; }
    Rect hoverStrip() const { return _titleBarTrackingRect; }

    // --- the body ---
    void show(sources::ScannerPtr scanner, imaging::ImageRefPtr picture,
              foundation::DisplayMode mode, Completion completion,
              foundation::AnimateFlags animate);

    // --- chrome ---
    void updateChrome();
    void updateTitle();
    void updateTitleBarVisibility();
    void updateToolBarVisibility();
    void setTitleBarHidden(bool hidden);
    void layoutToolBar();
    void refreshToolBar();
    void layoutContent();
    void setTitleBarAutoHidden(bool hidden);
    void setToolBarAutoHidden(bool hidden);
    void setToolBarBackground(bool background);
    void setToolBarFlag(PictureToolBar::Flag flag);
    // The title text and URL the toolbar shows for what the body shows.
    std::pair<std::string, std::optional<std::string>> titleText() const;

    // --- feedback (commands::PictureWindowInterface and the body) ---
    void prompt(std::optional<icons::IconId> icon, std::optional<std::string> text,
                std::optional<double> duration = std::nullopt) override;
    void promptError(std::optional<icons::IconId> icon, std::optional<std::string> text,
                     std::optional<double> duration = std::nullopt) override;
    void promptErrorWithImage(const platform::Image& image, const std::string& text,
                              std::optional<double> duration = std::nullopt) override;
    void promptErrorAndBounce(foundation::AnimateFlags flags, std::optional<icons::IconId> icon,
                              std::optional<std::string> text,
                              std::optional<double> duration = std::nullopt);
    void showLoading(double delay) override;
    void hideLoading() override;
    void showToolTip(const std::string& text, const platform::Layer& anchor) override;
    void hideToolTip() override;

    // --- what the toolbar's items show ---
    std::optional<foundation::DisplayMode> bodyDisplayMode() override;
    std::optional<bool> fixedWindowSize() override;
    bool isPinned() override;

    // --- input ---
    void cancelOperation();
    void keyDown(const platform::Event& event) override;
    void mouseDown(const platform::Event& event) override;
    // A pinch that no view took resizes the window.
    void magnifyWithEvent(const platform::Event& event) override { magnify(event.magnification); }
    void bodyMouseDown(const platform::Event& event);
    void bodyMouseDragged(const platform::Event& event);
    void bodyMouseUp(const platform::Event& event);
    // A press on the title bar moves the window, and so does one on the toolbar's title or
    // blank part once it has become a drag.
    void moveByTitleBar(const platform::Event& press) override;
    // Ends the move of the current press: files are being dragged out of the body instead.
    void cancelBodyMove();
    // The side bar's control under a press on the title bar, if any: the title bar lies over
    // the bar's header, whose buttons must still take their presses.
    std::shared_ptr<platform::View> navigationControlAt(Point locationInWindow) const;
    void pointerMoved();
    // A pinch: `magnification` is the change of scale (0.1 grows by a tenth).
    void magnify(double magnification);

    // --- full screen and main-window changes ---
    void windowDidEnterFullScreen(platform::Window&) override;
    void windowDidExitFullScreen(platform::Window&) override;
    void windowDidBecomeMain(platform::Window&) override;
    void windowDidResignMain(platform::Window&) override;
    void windowDidResize(platform::Window&) override;
    void windowDidMove(platform::Window&) override;
    void windowWillStartLiveResize(platform::Window&, Point mouse) override;
    Size windowWillResize(platform::Window&, Size proposed) override;
    void windowDidEndLiveResize(platform::Window&) override;
    void windowWillClose(platform::Window&) override;

    // --- side bar ---
    void showNavigation(sources::ScannerPtr scanner);
    void hideNavigation();
    void navigationDidResize(bool finished, Size size);
    void resizeBy(bool constrain, bool animate, double dx, double dy, double dw, double dh);

    // --- sizing and placement ---
    std::optional<double> pictureAspectRatio() const;
    sizing::WindowGeometry geometry() const;
    Size bodySizeForWindowSize(Size size) const;
    Size windowSizeForBodySize(Size size) const;
    bool isWithinDefaultFrame() const;
    Rect fittedFrame(std::optional<Point> centre, std::optional<Size> live, Size bodySize,
                     const Rect& bounds) const;
    Rect frameForSize(std::optional<Point> centre, bool inPlace, bool smaller, Size bodySize,
                      const Rect& bounds) const;
    void resizeToSize(bool inPlace, bool smaller, bool animate, Size bodySize);
    void fitWindow(bool inPlace, bool force);
    // Calls `then` once what fitWindow reads is known: for a grid, the sizes of the cards that
    // fill the screen's height (not their thumbnails), or after a second at most; else at once.
    void waitUntilFitKnown(std::function<void()> then);
    // The grid the next show displays keeps its thumbnails back until that wait ends.
    void holdGridUntilFitKnown();
    void fitForPicture(std::optional<Point> point) override;
    void fitForScreen() override;
    void toggleActualSize(std::optional<Point> point) override;
    void moveTo(foundation::WindowPosition position, bool fitColumn, bool smaller) override;
    void liveResizeStarted(Point mouse);
    Size liveResizeSize(Size proposed) const;
    void liveResizeEnded();
    // Sets the frame as a program resize: animated ones mark themselves for the live-resize rules.
    void setProgramFrame(const Rect& frame, bool animate);

    // --- window swap support ---
    // Freezes the content, without the title bar, into a still picture for the swap's flight.
    void prepareSwapSnapshot();
    bool isFrozenForSwap() const;
    std::optional<Rect> screenRectOfCard(const GridCard& card) const;
    std::optional<Rect> screenRectOfSolo() const;

    // --- commands::PictureWindowInterface, solo::SoloHost ---
    std::optional<foundation::ScannerSortKey> shownSortKey() const override;
    commands::PictureControllerInterface* picController() override;
    std::optional<Size> screenSize() const override;
    foundation::Config* controllerConfig() override;
    void toggleInspector() override;
    void revealInFileManager(const std::string& path) override;

    bool isAnimateResize() const { return _isAnimateResize; }
    bool isUserResize() const { return _isUserResize; }
    bool isUserResizeByDiagonal() const { return _isUserResizeByDiagonal; }

  private:
    // The window's minimum size: the body's minimum, plus the side bar's width while it shows.
    void updateMinSize();
    void build();
    void openTitleBarOverNavigation();
    bool pointerInHoverStrip() const;
    // Hide or show one part; a part that hides while shown tells the toolbar.
    void setTitleBarViewHidden(bool hidden);
    void setToolBarHidden(bool hidden);
    Rect screenRect(const Rect& windowRect) const;

    std::weak_ptr<WindowOwner> _owner;
    std::shared_ptr<PictureBody> _picBody;
    std::shared_ptr<NavigationBar> _picNav;
    std::shared_ptr<PictureWindowContentView> _content;
    std::shared_ptr<TitleBarView> _titleBarView;
    std::shared_ptr<platform::View> _overlay;
    // The overlay's part over the body, where the spinner shows above what the body holds.
    std::shared_ptr<platform::Layer> _loadingStage;
    bool _titleBarAutoHidden = true;
    std::shared_ptr<PictureToolBar> _toolBar;
    bool _toolBarAutoHidden = false;
    bool _toolBarBackground = false;
    PictureToolBar::Flag _toolBarFlag = PictureToolBar::Flag::none;
    Rect _titleBarTrackingRect;
    bool _isAnimateResize = false;
    std::uint64_t _animateResizeSerial = 0;  // the newest animated frame change's
    bool _isUserResize = false;
    bool _isUserResizeByDiagonal = false;
    bool _systemMoveStarted = false;
    // The control beneath the title bar that took the current press; its drags and release
    // follow it there.
    std::weak_ptr<platform::View> _pressBeneathTitleBar;
    bool _programResize = false;  // a frame change of the program's own is being made
    platform::MonitorId _moveMonitor = 0;
};

}  // namespace gm::app
