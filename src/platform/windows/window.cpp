// SPDX-License-Identifier: MIT
#include "platform/windows/window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "platform/geometry/pixels.h"
#include "platform/views/view_host.h"
#include "platform/windows/screen_coordinates.h"
#include "platform/windows/window_host.h"

namespace gm::platform {
namespace {

// Converts the edges and takes the size from their difference, so two frames that share an edge in
// points share it in pixels too.
QRect toQRect(const Rect& r) {
    const int x0 = toPixel(r.minX());
    const int y0 = toPixel(r.minY());
    return {x0, y0, toPixel(r.maxX()) - x0, toPixel(r.maxY()) - y0};
}

Rect fromQRect(const QRect& r) {
    return {double(r.x()), double(r.y()), double(r.width()), double(r.height())};
}

}  // namespace

// _host is declared last, so the other members hold their initial values when Host receives the
// window.
Window::Window(const Rect& frame) : _host(new Host(*this)) {
    applyFrame(frame);
}

Window::~Window() {
    _frameAnimation.reset();
    // A change made just before the window goes is still kept.
    if (_frameSaveTimer != 0) saveFrameNow();
    // The view may have other owners and live on, while deleting _host deletes its child widgets:
    // the view is detached first.
    if (_contentView) {
        _contentView->detachHost();
        _contentView->_window.reset();
    }
    delete _host;
}

// --- frame ---

bool Window::supportsPlacement() {
    return !QGuiApplication::platformName().startsWith("wayland");
}

void Window::applyFrame(const Rect& frame) {
    Rect f = frame.standardized();
    // std::clamp needs an upper bound no smaller than the lower one, so the minimum wins over a
    // smaller maximum: 300 and 200 give 300.
    f.size.width = std::clamp(f.width(), _minSize.width, std::max(_minSize.width, _maxSize.width));
    f.size.height =
        std::clamp(f.height(), _minSize.height, std::max(_minSize.height, _maxSize.height));
    // Stored before the widget changes: Qt can deliver move and resize events inside setGeometry,
    // and frameChangedByUser compares the widget with _frame to tell such echoes apart.
    _frame = f;
    const QRect qt = toQRect(screenRectToQt(f, mainScreenQtGeometry()));
    if (supportsPlacement()) {
        _host->setGeometry(qt);
    } else {
        _host->resize(qt.size());
    }
    if (_contentView) _contentView->setFrame({0, 0, f.width(), f.height()});
    scheduleFrameSave();
}

void Window::frameChangedByUser(bool moved, bool resized) {
    // Qt reports whole pixels: the frame asked for stays unless the window really is elsewhere.
    // Only such a change is told to the delegate: the events that echo the program's own
    // frames (at once, or when a hidden window is first shown) are not the user's.
    const QRect actual = _host->geometry();
    const QRect asked = toQRect(screenRectToQt(_frame, mainScreenQtGeometry()));
    const bool otherSize = actual.size() != asked.size();
    const bool otherPlace = supportsPlacement() && actual.topLeft() != asked.topLeft();
    if (!otherSize && !otherPlace) return;
    Rect now = screenRectFromQt(fromQRect(actual), mainScreenQtGeometry());
    // The widget's position says nothing here, so the origin last asked for stays and only the
    // size is taken over.
    if (!supportsPlacement()) now.origin = _frame.origin;
    _frame = now;
    if (_contentView) _contentView->setFrame({0, 0, now.width(), now.height()});
    scheduleFrameSave();
    auto d = delegate();
    if (!d) return;
    if (resized && otherSize) d->windowDidResize(*this);
    if (moved && otherPlace) d->windowDidMove(*this);
}

void Window::setFrame(const Rect& frame, bool) {
    // A running animation is ended first, or its next step would put its own frame over this one.
    finishFrameAnimation();
    applyFrame(frame);
}

void Window::setFrameOrigin(Point origin) {
    setFrame({origin, _frame.size});
}

void Window::setMinSize(Size size) {
    _minSize = size;
    // Rounded up here and down in setMaxSize, so that a whole-pixel size Qt allows lies within the
    // limits in points. _frame itself is not clamped until the next applyFrame.
    _host->setMinimumSize(toPixelCeil(size.width), toPixelCeil(size.height));
}

void Window::setMaxSize(Size size) {
    _maxSize = size;
    _host->setMaximumSize(toPixelFloor(size.width), toPixelFloor(size.height));
}

Rect Window::mainScreenFrame() {
    return screenRectFromQt(mainScreenQtGeometry(), mainScreenQtGeometry());
}

Rect Window::mainScreenVisibleFrame() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return {};
    return screenRectFromQt(fromQRect(screen->availableGeometry()), mainScreenQtGeometry());
}

Rect Window::screenVisibleFrame() const {
    const QScreen* screen = _host->screen();
    if (screen == nullptr) return mainScreenVisibleFrame();
    // Converted by the main screen even for a window on another one, as all frames share that
    // origin: a screen to its left has negative x.
    return screenRectFromQt(fromQRect(screen->availableGeometry()), mainScreenQtGeometry());
}

double Window::backingScaleFactor() const {
    return _host->devicePixelRatioF();
}

// --- content ---

void Window::setContentView(std::shared_ptr<View> view) {
    if (_contentView) {
        _contentView->detachHost();
        _contentView->_window.reset();
    }
    _contentView = std::move(view);
    if (!_contentView) return;
    _contentView->removeFromSuperview();
    linkEarlySubviews(*_contentView);
    // Weak, so that the view does not keep its window alive; empty while no shared_ptr owns the
    // window yet, as in a constructor.
    _contentView->_window = weak_from_this();
    _contentView->host()->setParent(_host);
    _contentView->_host->move(0, 0);
    _contentView->_host->setFocusPolicy(_contentView->acceptsFirstResponder() ? Qt::ClickFocus
                                                                              : Qt::NoFocus);
    _contentView->setFrame({0, 0, _frame.width(), _frame.height()});
    // setParent hides a widget, so it is shown again here, once it has its place and size.
    _contentView->_host->setVisible(!_contentView->isHidden());
    _contentView->tellContentLayoutChanged();
}

void Window::setTitleBarOverlap(double height) {
    height = std::max(0.0, height);
    if (height == _titleBarOverlap) return;
    _titleBarOverlap = height;
    if (_contentView) _contentView->tellContentLayoutChanged();
}

Rect Window::contentLayoutRect() const {
    const Size size = _contentView ? _contentView->frame().size : _frame.size;
    // y runs up, so a smaller height alone cuts off the bar: 600 with 40 covered leaves 0 to 560.
    return {0, 0, size.width, std::max(0.0, size.height - _titleBarOverlap)};
}

void Window::setTitle(std::string title) {
    _title = std::move(title);
    _host->setWindowTitle(QString::fromStdString(_title));
}

}  // namespace gm::platform
