// SPDX-License-Identifier: MIT
// Window order, key status, closing and the frame animation.

#include <QApplication>
#include <QBackingStore>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QWindow>

#include "platform/dispatch/timers.h"
#include "platform/layers/timing_function.h"
#include "platform/views/view_host.h"
#include "platform/windows/window.h"
#include "platform/windows/window_host.h"

namespace gm::platform {
namespace {

// Seconds that an animated frame change takes.
constexpr double kFrameAnimationDuration = 0.2;

std::vector<std::weak_ptr<Window>>& shownWindows() {
    static std::vector<std::weak_ptr<Window>> windows;
    return windows;
}

double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

}  // namespace

void Window::registerShown() {
    auto& all = shownWindows();
    std::erase_if(all, [](const auto& weak) { return weak.expired(); });
    auto self = weak_from_this();
    const bool known = std::any_of(all.begin(), all.end(), [&](const auto& w) {
        return !w.owner_before(self) && !self.owner_before(w);
    });
    if (!known && !self.expired()) all.push_back(self);
}

std::vector<std::shared_ptr<Window>> Window::windows() {
    std::vector<std::shared_ptr<Window>> alive;
    for (const auto& weak : shownWindows()) {
        if (auto window = weak.lock()) alive.push_back(window);
    }
    return alive;
}

std::shared_ptr<Window> Window::keyWindow() {
    for (const auto& window : windows()) {
        if (window->isKeyWindow()) return window;
    }
    return nullptr;
}

void Window::setAlphaValue(double alpha) {
    _alpha = std::clamp(alpha, 0.0, 1.0);
    // Window opacity needs a compositing X11 session; elsewhere the value is kept only.
    _host->setWindowOpacity(_alpha);
}

void Window::setLevel(WindowLevel level) {
    _level = level;
    const bool visible = _host->isVisible();
    const bool active = visible && _host->isActiveWindow();
    // Qt makes a new window-system window for the new hint, hidden and without the focus.
    _host->setWindowFlag(Qt::WindowStaysOnTopHint, level == WindowLevel::floating);
    if (!visible) return;
    _host->show();
    if (!active) return;
    _host->raise();
    _host->activateWindow();
    // The widget was told it stopped being active as its old window-system window went; Qt keeps
    // its focus window across the new one and so never tells the widget that it is active again.
    if (QGuiApplication::focusWindow() == _host->windowHandle() && !_host->isActiveWindow()) {
        QApplication::setActiveWindow(_host);
    }
}

void Window::keepAbove() {
    // On the window-system window as it is: the widget's flag would make a new one.
    if (QWindow* handle = _host->windowHandle()) handle->setFlag(Qt::WindowStaysOnTopHint, true);
}

bool Window::isVisible() const {
    return _host->isVisible();
}

bool Window::isKeyWindow() const {
    return _host->isVisible() && _host->isActiveWindow();
}

void Window::orderFront() {
    registerShown();
    _host->show();
    _host->raise();
}

void Window::makeKeyAndOrderFront() {
    orderFront();
    _host->activateWindow();
}

void Window::prepareToShow() {
    if (_host->isVisible()) return;
    _host->ensurePolished();
    _host->winId();  // makes the window-system window without mapping it
    // The pointer's shape is loaded from the cursor theme, with several round trips to the
    // window system, when it is first set on a window; set now, showing finds it unchanged.
    if (QWindow* handle = _host->windowHandle()) handle->setCursor(_host->cursor());
    QBackingStore* store = _host->backingStore();
    if (!store || _host->size().isEmpty()) return;
    // Sized now, the buffer is not made again when the window is first drawn; drawn over once,
    // its fresh pages are faulted in now rather than during that first drawing. The window
    // system never receives these pixels: the first drawing covers the whole window anyway.
    const QRect whole(QPoint(), _host->size());
    store->resize(whole.size());
    store->beginPaint(whole);
    if (QPaintDevice* device = store->paintDevice()) {
        QPainter painter(device);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(whole, Qt::transparent);
    }
    store->endPaint();
}

void Window::orderOut() {
    _host->hide();
}

// The window system made the window the active one or took that from it: the delegate is told
// it became main and key, or that it resigned both.
void Window::activeChanged(bool active) {
    if (active) {
        noteActivated();
        if (!_delegateSeesMain) {
            _delegateSeesMain = true;
            if (auto d = delegate()) d->windowDidBecomeMain(*this);
        }
        return becomeKeyWindow();
    }
    resignKeyWindow();
    if (!_delegateSeesMain) return;
    _delegateSeesMain = false;
    if (auto d = delegate()) d->windowDidResignMain(*this);
}

void Window::becomeKeyWindow() {
    _delegateSeesKey = true;
    if (auto d = delegate()) d->windowDidBecomeKey(*this);
}

// The window system makes a window key some time after it is shown: a window told to resign
// before then keeps the look it was given while hidden instead of taking an inactive one.
void Window::resignKeyWindow() {
    if (!_delegateSeesKey) return;
    _delegateSeesKey = false;
    if (auto d = delegate()) d->windowDidResignKey(*this);
}

void Window::close() {
    // Closing the last window can destroy this window and its host before close() returns:
    // neither is touched afterwards unless the host still lives.
    const QPointer<Host> host(_host);
    host->closingWithoutAsking = true;
    host->close();
    if (host) host->closingWithoutAsking = false;
}

void Window::performClose() {
    _host->close();
}

void Window::miniaturize() {
    _host->showMinimized();
}

void Window::zoom() {
    if (_host->isMaximized()) {
        _host->showNormal();
    } else {
        _host->showMaximized();
    }
}

bool Window::isZoomed() const {
    return _host->isMaximized();
}

void Window::toggleFullScreen() {
    if (_host->isFullScreen()) {
        _host->showNormal();
    } else {
        _host->showFullScreen();
    }
}

bool Window::isFullScreen() const {
    return _host->isFullScreen();
}

void Window::windowStateChanged() {
    const bool fullScreen = _host->isFullScreen();
    if (fullScreen == _fullScreen) return;
    _fullScreen = fullScreen;
    // A frame animation still running would take the window out of the screen-filling frame.
    if (fullScreen) finishFrameAnimation();
    auto d = delegate();
    if (!d) return;
    if (fullScreen) {
        d->windowDidEnterFullScreen(*this);
    } else {
        d->windowDidExitFullScreen(*this);
    }
}

void Window::setOpaque(bool opaque) {
    _opaque = opaque;
    _host->setAttribute(Qt::WA_TranslucentBackground, !opaque);
}

bool Window::performWindowDrag() {
    auto* handle = _host->windowHandle();
    return handle != nullptr && handle->startSystemMove();
}

void Window::makeFirstResponder(const std::shared_ptr<View>& view) {
    if (view && view->window().get() == this) {
        view->host()->setFocus(Qt::OtherFocusReason);
    } else if (const auto scope = keyboardScope()) {
        // The scope's view stands for the window: the keyboard stays inside it.
        scope->host()->setFocus(Qt::OtherFocusReason);
    } else {
        _host->setFocus(Qt::OtherFocusReason);
    }
}

std::shared_ptr<View> Window::firstResponder() const {
    // A view may host a Qt widget of its own (a text editor) that takes the focus for it.
    for (QWidget* widget = _host->focusWidget(); widget != nullptr;
         widget = widget->parentWidget()) {
        if (auto* host = dynamic_cast<View::Host*>(widget)) return host->view.shared_from_this();
    }
    return nullptr;
}

void Window::mouseDown(const Event& event) {
    endPointerMove();
    const bool inTitleBar =
        _titleBarHeight > 0 && event.locationInWindow.y >= _frame.height() - _titleBarHeight;
    if (event.type != EventType::leftMouseDown || !(inTitleBar || _movableByBackground)) return;
    // A window manager moves the window as it moves every other; without one the window follows
    // the pointer itself.
    if (!performWindowDrag()) beginPointerMove(event);
}

void Window::mouseDragged(const Event&) {
    followPointer();
}

void Window::mouseUp(const Event&) {
    endPointerMove();
}

void Window::keyDown(const Event&) {}
void Window::keyUp(const Event&) {}

// --- animated frame changes ---

void Window::setFrame(const Rect& frame, bool display, bool animate,
                      std::function<void()> completion) {
    // Nobody sees a hidden window move: it takes the frame at once, so that it is shown at the
    // frame it was given and with its content laid out for it.
    if (!animate || !_host->isVisible()) {
        setFrame(frame, display);
        if (completion) completion();
        return;
    }
    finishFrameAnimation();
    auto& clock = TimerService::current();
    _frameAnimation.reset(new FrameAnimation{_frame, frame, clock.now(), std::move(completion)});
    const auto serial = ++_frameAnimationSerial;
    clock.requestFrame([weak = weak_from_this(), serial] {
        if (auto self = weak.lock()) self->stepFrameAnimation(serial);
    });
}

void Window::stepFrameAnimation(std::uint64_t serial) {
    if (!_frameAnimation || serial != _frameAnimationSerial) return;
    auto& clock = TimerService::current();
    const double elapsed = (clock.now() - _frameAnimation->start) / kFrameAnimationDuration;
    if (elapsed >= 1) {
        applyFrame(_frameAnimation->to);
        return finishFrameAnimation();
    }
    const double t = applyTimingFunction(TimingFunction::easeInEaseOut, elapsed);
    const Rect& a = _frameAnimation->from;
    const Rect& b = _frameAnimation->to;
    applyFrame({lerp(a.x(), b.x(), t), lerp(a.y(), b.y(), t), lerp(a.width(), b.width(), t),
                lerp(a.height(), b.height(), t)});
    clock.requestFrame([weak = weak_from_this(), serial] {
        if (auto self = weak.lock()) self->stepFrameAnimation(serial);
    });
}

Rect Window::targetFrame() const {
    return _frameAnimation ? _frameAnimation->to : _frame;
}

// Ends the running frame animation where it is and runs its completion.
void Window::finishFrameAnimation() {
    if (!_frameAnimation) return;
    auto animation = std::move(_frameAnimation);
    ++_frameAnimationSerial;
    if (animation->completion) animation->completion();
}

}  // namespace gm::platform
