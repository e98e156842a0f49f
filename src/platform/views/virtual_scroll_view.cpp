// SPDX-License-Identifier: MIT
#include "platform/views/virtual_scroll_view.h"

#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "platform/geometry/pixels.h"
#include "platform/views/scroll_metrics.h"
#include "platform/views/scroller_look.h"
#include "platform/views/view_host.h"
#include "platform/windows/window.h"

namespace gm::platform {

struct VirtualScrollView::Scroller {
    QScrollBar* bar;
};

VirtualScrollView::VirtualScrollView(const Rect& frame) : View(frame) {
    auto* owner = static_cast<QWidget*>(host());
    _scroller = new Scroller{new QScrollBar(Qt::Vertical, owner)};
    QScrollBar* bar = _scroller->bar;
    applyScrollerLook(bar);
    QObject::connect(bar, &QScrollBar::sliderPressed, [this] { scrollerPressed(); });
    QObject::connect(bar, &QScrollBar::sliderReleased, [this] { scrollerReleased(); });
    QObject::connect(bar, &QScrollBar::valueChanged, [this](int value) { scrollerMoved(value); });
    tile();
}

VirtualScrollView::~VirtualScrollView() {
    if (_wheelEnd) TimerService::current().cancel(_wheelEnd);
    // The scroll bar is a child of the hosting widget and goes with it; its signals must not
    // reach this half-destroyed view.
    QObject::disconnect(_scroller->bar, nullptr, nullptr, nullptr);
    delete _scroller;
}

void VirtualScrollView::setContentView(std::shared_ptr<View> view) {
    if (_content) _content->removeFromSuperview();
    _content = std::move(view);
    if (!_content) return;
    addSubviewBelow(_content, nullptr);
    _content->setFrame(bounds());
    tile();
}

void VirtualScrollView::setContentSize(Size size) {
    _contentSize = size;
    const Point clamped = clampedOffset(_offset);
    tile();
    if (clamped != _offset) moveTo(clamped);
}

void VirtualScrollView::setHasVerticalScroller(bool has) {
    _vertical = has;
    tile();
}

void VirtualScrollView::setScrollerEndInset(double inset) {
    inset = std::max(0.0, inset);
    if (inset == _scrollerEndInset) return;
    _scrollerEndInset = inset;
    tile();
}

Point VirtualScrollView::clampedOffset(Point offset) const {
    const Size view = bounds().size;
    return {
        std::clamp(offset.x, 0.0, std::max(0.0, _contentSize.width - view.width)),
        std::clamp(offset.y, -_topInset, std::max(-_topInset, _contentSize.height - view.height))};
}

void VirtualScrollView::windowContentLayoutChanged() {
    adjustTopInset();
}

// The inset is the part of the view above the window's clear area. A view resting at its top
// keeps the content's top just below the bar as the bar comes and goes (and as the view joins
// a window); elsewhere the content keeps its place on screen.
void VirtualScrollView::adjustTopInset() {
    double inset = 0;
    if (const auto shown = window()) {
        const Rect inWindow = convertRectToView(bounds(), nullptr);
        inset =
            std::clamp(inWindow.maxY() - shown->contentLayoutRect().maxY(), 0.0, bounds().height());
    }
    if (inset == _topInset) return;
    const bool atTop = _offset.y <= -_topInset;
    _topInset = inset;
    const Point clamped = clampedOffset({_offset.x, atTop ? -inset : _offset.y});
    tile();
    if (clamped != _offset) moveTo(clamped);
}

void VirtualScrollView::scrollTo(Point offset) {
    const Point clamped = clampedOffset(offset);
    if (clamped != _offset) moveTo(clamped);
}

void VirtualScrollView::moveTo(Point offset) {
    _offset = offset;
    tile();
    scrollOffsetChanged();
}

void VirtualScrollView::liveScrollTo(Point offset) {
    if (!_live) {
        _live = true;
        liveScroll(LiveScrollPhase::willStart);
    }
    const Point clamped = clampedOffset(offset);
    if (clamped == _offset) return;
    moveTo(clamped);
    liveScroll(LiveScrollPhase::didScroll);
}

void VirtualScrollView::endLiveScroll() {
    if (_wheelEnd) TimerService::current().cancel(_wheelEnd);
    _wheelEnd = 0;
    if (!_live) return;
    _live = false;
    liveScroll(LiveScrollPhase::didEnd);
}

// Wheels report no phases on Linux: a burst of events is one live scroll, ended by a pause.
void VirtualScrollView::scrollWheel(const Event& event) {
    const auto [dx, dy] = scrollingDeltaInPoints(event);
    liveScrollTo({_offset.x - dx, _offset.y - dy});
    armWheelEnd();
}

void VirtualScrollView::armWheelEnd() {
    if (_wheelEnd) TimerService::current().cancel(_wheelEnd);
    std::weak_ptr<View> weak = weak_from_this();
    _wheelEnd = TimerService::current().schedule(wheelQuietTime, false, [this, weak] {
        if (weak.expired()) return;
        _wheelEnd = 0;
        if (!_dragging) endLiveScroll();
    });
}

void VirtualScrollView::scrollerPressed() {
    _dragging = true;
    if (!_live) {
        _live = true;
        liveScroll(LiveScrollPhase::willStart);
    }
}

void VirtualScrollView::scrollerMoved(int value) {
    if (_tiling) return;
    const bool single = !_live;
    liveScrollTo({_offset.x, double(value)});
    // A click on the track or an arrow is a whole live scroll of its own.
    if (single) endLiveScroll();
}

void VirtualScrollView::scrollerReleased() {
    _dragging = false;
    endLiveScroll();
}

void VirtualScrollView::layout() {
    if (_content) _content->setFrame(bounds());
    adjustTopInset();
    const Point clamped = clampedOffset(_offset);
    tile();
    if (clamped != _offset) moveTo(clamped);
}

void VirtualScrollView::tile() {
    if (_tiling) return;
    _tiling = true;
    const Size view = bounds().size;
    const int w = toPixel(view.width);
    const int h = toPixel(view.height);
    QScrollBar* bar = _scroller->bar;
    // The scroller runs beside the clear area only, from the inset down.
    const int inset = toPixel(_topInset);
    const int end = toPixel(_scrollerEndInset);
    bar->setGeometry(w - end - kScrollerThickness, inset, kScrollerThickness,
                     std::max(0, h - inset));
    const double extent = std::max(-_topInset, std::ceil(_contentSize.height - view.height));
    bar->setRange(-inset, toPixel(extent, kScrollLimit));
    bar->setPageStep(std::max(1, h - inset));
    // A wheel over the scroller itself turns Qt's lines per notch of this step.
    bar->setSingleStep(static_cast<int>(kWheelLineHeight));
    bar->setValue(toPixel(_offset.y, kScrollLimit));
    bar->setVisible(_vertical && extent > -inset);
    bar->raise();
    _tiling = false;
}

}  // namespace gm::platform
