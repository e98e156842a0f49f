// SPDX-License-Identifier: MIT
// The picture window's construction, its content layout, Esc, keys and moving by the body.

#include "app/picture_window.h"

#include <algorithm>

#include "app/esc_order.h"
#include "app/picture_body.h"
#include "app/picture_window_content_view.h"
#include "app/title_bar_view.h"
#include "commands/shortcuts.h"
#include "foundation/colors.h"
#include "foundation/config.h"
#include "platform/views/mouse_transparency.h"

namespace gm::app {

namespace {

constexpr int kEscapeKeyCode = 0x35;
constexpr int kReturnKeyCode = 0x24;

std::optional<platform::Rect> mainVisibleFrame() {
    const platform::Rect visible = platform::Window::mainScreenVisibleFrame();
    if (visible.isEmpty()) return std::nullopt;
    return visible;
}

}  // namespace

std::shared_ptr<PictureWindow> PictureWindow::make(const std::shared_ptr<WindowOwner>& controller,
                                                   std::optional<Rect> frame) {
    auto window = std::make_shared<PictureWindow>(
        controller, frame.value_or(sizing::initialFrame(mainVisibleFrame())));
    window->build();
    return window;
}

PictureWindow::PictureWindow(const std::shared_ptr<WindowOwner>& controller, const Rect& frame)
    : platform::Window(frame), _owner(controller) {}

PictureWindow::~PictureWindow() {
    platform::EventMonitors::remove(_moveMonitor);
}

void PictureWindow::build() {
    auto self = std::static_pointer_cast<PictureWindow>(shared_from_this());
    setMinSize(minimumWindowSize);
    setHasShadow(foundation::Config::windowShadow());
    setOpaque(false);
    setMovableByWindowBackground(false);
    setDelegate(std::static_pointer_cast<platform::WindowDelegate>(self));
    const Rect bounds{0, 0, frame().width(), frame().height()};
    _content = std::make_shared<PictureWindowContentView>(bounds);
    _content->setPicWindow(self);
    _content->layer()->setBackgroundColor(foundation::overlayColor());
    // Pointer moves reach the window only through a view that asks for them: the title bar
    // shows and hides by them.
    _content->setAcceptsMouseMoved(true);
    setContentView(_content);
    _picBody = PictureBody::make(bounds);
    _picBody->setPicWindow(self);
    _content->addSubview(_picBody);
    _titleBarView = std::make_shared<TitleBarView>(
        Rect{0, bounds.height() - kTitleBarHeight, bounds.width(), kTitleBarHeight});
    std::weak_ptr<PictureWindow> weak = self;
    _titleBarView->onClose = [weak] {
        if (auto w = weak.lock()) w->performClose();
    };
    _titleBarView->onMiniaturize = [weak] {
        if (auto w = weak.lock()) w->miniaturize();
    };
    _titleBarView->onZoom = [weak] {
        if (auto w = weak.lock()) w->zoom();
    };
    _content->addSubview(_titleBarView);
    _overlay = std::make_shared<platform::View>(bounds);
    platform::setIgnoresMouseEvents(*_overlay, true);
    _content->addSubview(_overlay);
    _loadingStage = std::make_shared<platform::Layer>();
    _overlay->layer()->addSublayer(_loadingStage);
    _moveMonitor = platform::EventMonitors::addLocal(
        platform::maskOf(platform::EventType::mouseMoved),
        [weak](const platform::Event& event) -> std::optional<platform::Event> {
            if (auto w = weak.lock()) w->pointerMoved();
            return event;
        });
    layoutContent();
    updateTitleBarVisibility();
}

WindowOwner* PictureWindow::owner() const {
    return _owner.lock().get();
}

commands::PictureControllerInterface* PictureWindow::picController() {
    return owner();
}

void PictureWindow::show(sources::ScannerPtr scanner, imaging::ImageRefPtr picture,
                         foundation::DisplayMode mode, Completion completion,
                         foundation::AnimateFlags animate) {
    _picBody->show(std::move(scanner), std::move(picture), mode, std::move(completion), animate);
}

PictureWindow::Rect PictureWindow::screenFrame() const {
    const Rect visible = screenVisibleFrame();
    if (!visible.isEmpty()) return visible;
    return mainVisibleFrame().value_or(Rect{});
}

void PictureWindow::layoutContent() {
    const Rect b = _content->bounds();
    if (_overlay) _overlay->setFrame(b);
    if (_titleBarView) {
        _titleBarView->setFrame({0, b.height() - kTitleBarHeight, b.width(), kTitleBarHeight});
    }
    auto navView = _picNav ? _picNav->view() : nullptr;
    if (!navView || navView->isHidden()) {
        _picBody->setFrame(b);
    } else {
        const Rect navFrame{0, 0, navView->frame().width(), b.height()};
        if (navView->frame() != navFrame) navView->setFrame(navFrame);
        _picBody->setFrame({navFrame.maxX(), 0, b.width() - navFrame.width(), b.height()});
    }
    updateMinSize();
    if (_loadingStage) _loadingStage->setFrame(_picBody->frame());
    layoutToolBar();
    openTitleBarOverNavigation();
    hideToolTip();
}

void PictureWindow::updateMinSize() {
    // Frozen for a swap, the window may fly into a card smaller than any body.
    if (isFrozenForSwap()) return setMinSize({1, 1});
    auto navView = _picNav ? _picNav->view() : nullptr;
    if (!navView || navView->isHidden()) return setMinSize(minimumWindowSize);
    // The bar's width joins the minimum only as far as the window has already grown by it: a
    // larger minimum would widen the window at once, before the bar's own resize widens it
    // again, and the body would lose its place and size on screen.
    const double wanted = navView->frame().width() + minimumWindowSize.width;
    const double grown = std::max(frame().width(), minimumWindowSize.width);
    setMinSize({std::min(wanted, grown), minimumWindowSize.height});
}

// The title bar lies over the side bar's header: over the bar's controls it lets the pointer
// through, so that they show their hover, tool tips and cursors and take their presses.
void PictureWindow::openTitleBarOverNavigation() {
    if (!_titleBarView) return;
    std::vector<Rect> holes;
    const auto bar = _picNav ? _picNav->view() : nullptr;
    if (bar && !bar->isHidden()) {
        const Rect titleBar = _titleBarView->bounds();
        for (const auto& control : _picNav->controls()) {
            if (control->isHidden()) continue;
            const Rect hole = _titleBarView->convertRectFromView(control->frame(), bar.get());
            if (hole.intersects(titleBar)) holes.push_back(hole);
        }
    }
    platform::setMouseHoles(*_titleBarView, holes);
}

// --- Esc and keys ---

void PictureWindow::cancelOperation() {
    auto* controller = owner();
    const auto& solo = _picBody->soloView();
    EscState state;
    state.fullScreen = isFullScreen();
    state.inspectorWanted = controller && controller->displayInspector();
    state.navigationShown = isNavigationShown();
    state.hasSolo = solo != nullptr;
    state.soloOverflows = solo && solo->isOverflow();
    state.hasGrid = _picBody->thumbView() != nullptr;
    switch (escStep(state)) {
        case EscStep::leaveFullScreen:
            // The window system tells when it has left: windowDidExitFullScreen follows.
            return toggleFullScreen();
        case EscStep::hideInspector:
            return controller->setDisplayInspector(false);
        case EscStep::hideNavigation:
            return hideNavigation();
        case EscStep::fitPicture:
            return solo->setZoom(solo::ZoomAnchor::center, 0);
        case EscStep::backToGrid:
            return _picBody->backToThumbnails();
        case EscStep::closeWindow:
            if (controller) return controller->close();
            return close();
    }
}

void PictureWindow::keyDown(const platform::Event& event) {
    if (auto command = commands::Shortcuts::commandForEvent(event)) {
        command->perform(owner());
        return;
    }
    if (event.keyCode == kEscapeKeyCode) return cancelOperation();
    // Return opens a card of a grid shown alone over the grid, as a click on it does.
    using platform::ModifierFlags;
    const auto chords = ModifierFlags::shift | ModifierFlags::control | ModifierFlags::option |
                        ModifierFlags::command;
    if (event.keyCode == kReturnKeyCode && !platform::has(event.modifierFlags, chords) &&
        _picBody->openCardForReturn()) {
        return;
    }
    platform::Window::keyDown(event);
}

// --- moving by the body ---

void PictureWindow::mouseDown(const platform::Event& event) {
    bodyMouseDown(event);
}

std::shared_ptr<platform::View> PictureWindow::navigationControlAt(Point locationInWindow) const {
    if (!_picNav) return nullptr;
    const auto bar = _picNav->view();
    const auto parent = bar ? bar->superview() : nullptr;
    if (!parent) return nullptr;
    auto hit = bar->hitTest(parent->convertPointFromView(locationInWindow, nullptr));
    // The bar's own empty header moves the window like the rest of the title bar.
    return hit == bar ? nullptr : hit;
}

void PictureWindow::bodyMouseDown(const platform::Event& event) {
    _systemMoveStarted = false;
    _pressBeneathTitleBar.reset();
    if (_titleBarView && !_titleBarView->isHidden() &&
        _titleBarView->frame().contains(event.locationInWindow)) {
        endPointerMove();
        if (auto control = navigationControlAt(event.locationInWindow)) {
            _pressBeneathTitleBar = control;
            return control->mouseDown(event);
        }
        return moveByTitleBar(event);
    }
    beginPointerMove(event);
}

// The title bar moves the window as a drag of its body does, the place pressed staying under the
// pointer. The desktop's move, asked once the press has become a drag, would take the window from
// where the pointer is when the desktop hears of it: on a busy machine the way the pointer went
// before that is lost, and a release before it leaves the desktop moving the window with no
// button held. Where the program cannot place windows, the body's drag asks the desktop anyway.
void PictureWindow::moveByTitleBar(const platform::Event& press) {
    _systemMoveStarted = false;
    _pressBeneathTitleBar.reset();
    beginPointerMove(press);
}

void PictureWindow::bodyMouseDragged(const platform::Event& event) {
    if (auto control = _pressBeneathTitleBar.lock()) return control->mouseDragged(event);
    if (isFullScreen() || isMovableByWindowBackground() || !followsPointer()) return;
    if (!platform::Window::supportsPlacement()) {
        // Without placement the desktop moves the window itself, once asked.
        if (!_systemMoveStarted) performWindowDrag();
        _systemMoveStarted = true;
        return;
    }
    followPointer();
}

void PictureWindow::bodyMouseUp(const platform::Event& event) {
    if (auto control = _pressBeneathTitleBar.lock()) {
        _pressBeneathTitleBar.reset();
        return control->mouseUp(event);
    }
    endPointerMove();
    _systemMoveStarted = false;
}

void PictureWindow::cancelBodyMove() {
    endPointerMove();
}

void PictureWindow::magnify(double magnification) {
    if (isFullScreen()) return;
    auto g = geometry();
    g.screen = screenFrame();
    if (auto rect = sizing::pinchFrame(g, magnification)) setFrame(*rect, true);
}

// --- main-window and full-screen changes ---

// The chrome follows the active place alone: a window animation that takes the keys for its run
// (a bounce, a swap) changes nothing shown. A window frozen for a swap keeps its title bar hidden.
void PictureWindow::windowDidBecomeMain(platform::Window&) {
    if (isFrozenForSwap()) return;
    updateChrome();
    updateTitleBarVisibility();
}

void PictureWindow::windowDidResignMain(platform::Window&) {
    if (isFrozenForSwap()) return;
    // An inactive window shows its buttons, and its toolbar only while hovered.
    setToolBarAutoHidden(true);
    setTitleBarHidden(false);
}

// In full screen the title bar, with its buttons and the toolbar, is a strip revealed while the
// pointer is in the window's top 50 points, over the content rather than pushing it down.
void PictureWindow::windowDidEnterFullScreen(platform::Window&) {
    layoutToolBar();
    updateTitleBarVisibility();
}

void PictureWindow::windowDidExitFullScreen(platform::Window&) {
    layoutToolBar();
    updateTitleBarVisibility();
    fitWindow(false, false);
}

// The desktop moved the window (its move by the title bar, its keys): the pointer lies elsewhere
// in it now, and the title bar shows or hides by that as on a pointer move. What the title bar
// read while the desktop's move ran was the frame the window had before it.
void PictureWindow::windowDidMove(platform::Window&) {
    pointerMoved();
}

void PictureWindow::windowWillClose(platform::Window&) {
    platform::EventMonitors::remove(_moveMonitor);
    _moveMonitor = 0;
    hideToolTip();
}

}  // namespace gm::app
