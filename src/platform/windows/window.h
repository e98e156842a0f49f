// SPDX-License-Identifier: MIT
#pragma once

// A top-level window without the desktop's decorations: the program draws its own title bar,
// whose area moves the window, and the edges resize it. Its frame is in screen points, y-up from
// the main screen's bottom-left. On native Wayland, placement and motion degrade to size-only
// changes whose completions still run. Main thread only. Make windows with std::make_shared.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/geometry/geometry.h"
#include "platform/views/event.h"
#include "platform/views/view.h"

namespace gm::platform {

class Window;

// Told about a window's life; every hook has a default that does nothing (or allows).
class WindowDelegate {
  public:
    virtual ~WindowDelegate() = default;
    virtual bool windowShouldClose(Window&) { return true; }
    virtual void windowWillClose(Window&) {}
    // The window system made the window the active one, or another window took that place.
    virtual void windowDidBecomeMain(Window&) {}
    virtual void windowDidResignMain(Window&) {}
    // The window took or lost the keys: with the active place, and also by the program's own
    // word (a window animation resigns its window for its run), which leaves the active look.
    virtual void windowDidBecomeKey(Window&) {}
    virtual void windowDidResignKey(Window&) {}
    // The user or the window system resized or moved the window: frames the program sets, at
    // once or animated, are not reported.
    virtual void windowDidResize(Window&) {}
    virtual void windowDidMove(Window&) {}
    // A live resize: the user drags an edge or a corner, pressed at `mouse` (screen points,
    // y-up). Each size the drag proposes goes through windowWillResize, whose answer the window
    // takes (moved so that the edges not dragged stay), and is told as a resize; the release
    // ends it. Where the window system resizes windows itself (native Wayland) none of the
    // three is called and only windowDidResize is told.
    virtual void windowWillStartLiveResize(Window&, Point /*mouse*/) {}
    virtual Size windowWillResize(Window&, Size proposed) { return proposed; }
    virtual void windowDidEndLiveResize(Window&) {}
    // The window entered or left full screen, by the program's request or the window manager's
    // (its own key binding, or another program setting the window's state).
    virtual void windowDidEnterFullScreen(Window&) {}
    virtual void windowDidExitFullScreen(Window&) {}
};

enum class WindowLevel { normal, floating };

class Window : public std::enable_shared_from_this<Window> {
  public:
    explicit Window(const Rect& frame);
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // --- frame ---
    Rect frame() const { return _frame; }
    // Where the window ends: the end of a running frame animation, else the frame.
    Rect targetFrame() const;
    void setFrame(const Rect& frame, bool display = true);
    // Moves and sizes the window over a short animation paced by the frame clock, then runs
    // `completion` (also when a later frame change cuts the animation short). A hidden window
    // takes the frame at once.
    void setFrame(const Rect& frame, bool display, bool animate, std::function<void()> completion);
    void setFrameOrigin(Point origin);
    // Names the place in the settings where the frame is kept: a frame saved there is restored
    // at once, and later frame changes are saved there (half a second after the last one).
    void setFrameAutosaveName(std::string name);
    const std::string& frameAutosaveName() const { return _autosaveName; }
    Size minSize() const { return _minSize; }
    void setMinSize(Size size);
    Size maxSize() const { return _maxSize; }
    void setMaxSize(Size size);
    // The screen the window is on, without panels and docks (y-up screen points).
    Rect screenVisibleFrame() const;
    static Rect mainScreenFrame();
    static Rect mainScreenVisibleFrame();
    // Whether the window system lets the program place windows (not on native Wayland).
    static bool supportsPlacement();
    double backingScaleFactor() const;

    // --- content ---
    const std::shared_ptr<View>& contentView() const { return _contentView; }
    void setContentView(std::shared_ptr<View> view);
    // The height of the title-bar area at the top of the content, in points; presses there
    // that no view handles move the window.
    double titleBarHeight() const { return _titleBarHeight; }
    void setTitleBarHeight(double height) { _titleBarHeight = height; }
    // The points of the content's top that a title bar drawn over the content covers now: its
    // height while it shows, 0 while it is hidden or when the content does not reach under it.
    // The views of the content are told of every change.
    double titleBarOverlap() const { return _titleBarOverlap; }
    void setTitleBarOverlap(double height);
    // The part of the content that no title bar covers, in the content's coordinates (y-up).
    // Scroll views keep their content's top inside it and let it scroll up under the bar.
    Rect contentLayoutRect() const;
    // Presses that no view handles move the window from anywhere, not only the title bar.
    bool isMovableByWindowBackground() const { return _movableByBackground; }
    void setMovableByWindowBackground(bool movable) { _movableByBackground = movable; }
    bool isResizable() const { return _resizable; }
    void setResizable(bool resizable) { _resizable = resizable; }
    const std::string& title() const { return _title; }
    void setTitle(std::string title);

    // --- appearance and order ---
    double alphaValue() const { return _alpha; }
    void setAlphaValue(double alpha);
    // A window that is not opaque shows its content's transparent parts as transparent (with a
    // compositing window manager); set before the window is first shown.
    bool isOpaque() const { return _opaque; }
    void setOpaque(bool opaque);
    // Kept for the program's settings; frameless windows get no shadow from the window system.
    bool hasShadow() const { return _hasShadow; }
    void setHasShadow(bool shadow) { _hasShadow = shadow; }
    WindowLevel level() const { return _level; }
    // A shown window stays shown, and stays the active window when it was.
    void setLevel(WindowLevel level);
    // Keeps the shown window above the others from now on, also above a window that the window
    // manager makes active later, without changing its level: for a window about to close (the
    // old window of a swap, flying over the new one).
    void keepAbove();
    bool isVisible() const;
    bool isKeyWindow() const;
    void makeKeyAndOrderFront();
    void orderFront();
    // Does ahead, while the window is still hidden, what its first showing would otherwise do
    // before anything reaches the screen: makes its window-system window (unmapped) and the
    // buffer its pixels are drawn into at its present size. Nothing is shown.
    void prepareToShow();
    void orderOut();
    // Called when the window becomes or stops being the key window; tell the delegate. A
    // window that has not become key since it last resigned (or ever) ignores a resign.
    virtual void becomeKeyWindow();
    virtual void resignKeyWindow();
    // Closes without asking the delegate.
    void close();
    // Asks the delegate, then closes.
    void performClose();
    void miniaturize();
    // Toggles between the maximised and the previous frame.
    void zoom();
    bool isZoomed() const;
    // Asks for full screen or back; the delegate is told once the window system has done it.
    void toggleFullScreen();
    bool isFullScreen() const;
    // Asks the desktop to move the window with the pointer, while the button of a press is down.
    // False where no window manager takes the move (X11 without one): nobody moves the window
    // then, unless the program follows the pointer itself.
    bool performWindowDrag();
    // The program's own move: from the press on, each drag brings the place pressed back under
    // the pointer (pointer_move.h), until the release or endPointerMove.
    void beginPointerMove(const Event& press);
    void followPointer();
    void endPointerMove();
    bool followsPointer() const { return _pointerMoveAnchor.has_value(); }
    // Whether the user is dragging an edge or a corner of the window now.
    bool inLiveResize() const { return _liveResize != nullptr; }
    // During such a drag: the largest size that keeps the edges the user drags inside the
    // visible frame of the window's screen, the others staying where they are; in a dimension
    // where the window began the drag larger than that, its size then. None without a drag.
    std::optional<Size> liveResizeRoom() const;

    void setDelegate(std::weak_ptr<WindowDelegate> delegate) { _delegate = std::move(delegate); }
    std::shared_ptr<WindowDelegate> delegate() const { return _delegate.lock(); }
    // The view with the keyboard focus; null makes the window itself receive keys (the scope's
    // view while a keyboard scope holds).
    void makeFirstResponder(const std::shared_ptr<View>& view);
    std::shared_ptr<View> firstResponder() const;

    // --- keyboard scope ---
    // Keeps the keyboard inside `view` (a panel shown over the rest of the content, which a cover
    // hides) until the scope ends. The first control inside it that Tab reaches, from the top
    // left, takes the keyboard now, or the view itself when it has none; Tab and Backtab go
    // round its controls only; and the keyboard never goes to a view outside it: a click on the
    // cover leaves it where it was. A scope set while another holds moves the keyboard into the
    // new view and keeps what the first one will give back. Null ends the scope: the control that
    // held the keyboard when the first scope began takes it back when it is still shown in this
    // window, else the window itself does.
    void setKeyboardScope(const std::shared_ptr<View>& view);
    std::shared_ptr<View> keyboardScope() const;

    // The end of the input chain: a press in the title-bar area moves the window, by the
    // desktop's move where a window manager takes it and else by the program's own, which the
    // drags and the release of the press carry on and end.
    virtual void mouseDown(const Event& event);
    virtual void mouseDragged(const Event& event);
    virtual void mouseUp(const Event& event);
    virtual void keyDown(const Event& event);
    virtual void keyUp(const Event& event);
    // A touchpad pinch that no view took.
    virtual void magnifyWithEvent(const Event&) {}

    // The windows made and still alive, in the order they were first shown; the key window.
    static std::vector<std::shared_ptr<Window>> windows();
    static std::shared_ptr<Window> keyWindow();
    // Told of every window that is about to close, after its delegate; one observer (the
    // application's), or none.
    static void setWillCloseObserver(std::function<void(Window&)> observer);

    struct Host;  // the top-level QWidget (platform only)
    Host* host() const { return _host; }

  private:
    struct FrameAnimation;
    struct LiveResize;
    void applyFrame(const Rect& frame);
    // The user's drag of the edges `edges` (Qt::Edges) from `mouse` (screen points, y-up).
    void startLiveResize(int edges, Point mouse);
    void dragLiveResize(Point mouse);
    void endLiveResize();
    void frameChangedByUser(bool moved, bool resized);
    void windowStateChanged();
    void finishFrameAnimation();
    void stepFrameAnimation(std::uint64_t serial);
    void registerShown();
    void activeChanged(bool active);
    // Keeps the order in which windows were made active (keyboard_return.h).
    void noteActivated();
    void scheduleFrameSave();
    void saveFrameNow();
    friend struct Host;

    Rect _frame;
    double _alpha = 1;
    Size _minSize{1, 1};
    Size _maxSize{1e6, 1e6};
    double _titleBarHeight = 0;
    double _titleBarOverlap = 0;
    bool _resizable = true;
    bool _movableByBackground = false;
    bool _opaque = true;
    bool _hasShadow = false;
    bool _fullScreen = false;        // as last told to the delegate
    bool _delegateSeesKey = false;   // the delegate was last told the window became key
    bool _delegateSeesMain = false;  // the delegate was last told the window became main
    std::string _title;
    WindowLevel _level = WindowLevel::normal;
    std::shared_ptr<View> _contentView;
    std::weak_ptr<WindowDelegate> _delegate;
    std::unique_ptr<FrameAnimation> _frameAnimation;
    std::unique_ptr<LiveResize> _liveResize;
    // The place pressed, in fractions of the window's size, while the program moves the window.
    std::optional<Point> _pointerMoveAnchor;
    std::uint64_t _frameAnimationSerial = 0;
    std::string _autosaveName;
    std::uint64_t _frameSaveTimer = 0;  // a pending save of the frame (0: none)
    Host* _host;                        // owned: deleted with the window
};

}  // namespace gm::platform
