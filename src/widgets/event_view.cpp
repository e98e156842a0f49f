// SPDX-License-Identifier: MIT
#include "widgets/event_view.h"

#include <cmath>

#include "platform/views/pointer.h"

namespace gm::widgets {
namespace {

using platform::ScrollPhase;
using platform::TimerService;

// The poll of a wheel burst, and the silence that ends one (seconds).
constexpr double kScrollPollInterval = 0.032;
// Tested only at each poll: a burst of one event at 0 s ends at about 0.128 s, since the poll at
// 0.096 s comes too early.
constexpr double kScrollIdleEnd = 0.1;

}  // namespace

EventView::EventView() : EventView(Rect{}) {}

EventView::EventView(const Rect& frame) : View(frame) {}

EventView::~EventView() {
    TimerService::current().cancel(_clickTimer);
    // The poll repeats, so left alone it would go on firing for a view that is gone.
    TimerService::current().cancel(_scrollTimer);
}

// The timers hold the view weakly: a view freed with a timer pending gets no call.
template <typename Method>
platform::TimerId EventView::scheduleTimer(double interval, bool repeats, Method method) {
    // The view must be owned by a shared_ptr; otherwise this pointer is empty and the timer fires
    // without effect.
    std::weak_ptr<View> weak = weak_from_this();
    return TimerService::current().schedule(interval, repeats, [weak, method] {
        if (auto view = weak.lock()) method(static_cast<EventView&>(*view));
    });
}

// --- hooks: the base claims nothing ---

void EventView::onClick(const Event&) {}
void EventView::onDoubleClick(const Event&) {}
bool EventView::onHoldDown(const Event&) {
    return false;
}
void EventView::onHoldUp(const Event&) {}
void EventView::onHoldDragged(const Event&) {}
void EventView::onRightClick(const Event&) {}
bool EventView::onDragStart(const Event&) {
    return false;
}
void EventView::onDragging(const Event&) {}
void EventView::onDragEnd(const Event&) {}
bool EventView::onScrollStart(const Event&) {
    return false;
}
void EventView::onScrolling(const Event&, Point&, double&) {}
void EventView::onScrollEnd(const std::optional<Event>&, Point, double) {}

// --- press, release and drag ---

bool EventView::isClick() const {
    const Point now = currentMouseLocation();
    // The axes are tested separately and strictly: a shift of (2.9, 2.9) still clicks, one of (3,
    // 0) does not.
    return !_isDragging && std::abs(now.x - _mouseLocation.x) < kClickSlop &&
           std::abs(now.y - _mouseLocation.y) < kClickSlop;
}

Point EventView::currentMouseLocation() const {
    return platform::mouseLocation();
}

void EventView::cancelClickTimer() {
    TimerService::current().cancel(_clickTimer);
    _clickTimer = 0;
}

void EventView::mouseDown(const Event& event) {
    _mouseLocation = currentMouseLocation();
    _pressEvent = event;
    _isDragging = _holdAction = _draggedAction = false;
    cancelClickTimer();  // a pending single click is dropped here
    _clickTimer = scheduleTimer(holdDownDelay(), false,
                                [event](EventView& view) { view.holdDownFired(event); });
    // Nothing has claimed the press yet, so the next responder sees it even if a hold or drag is
    // claimed later.
    handToNextResponder(event);
}

// The hook's answer decides where the rest of the press goes: true sends drags and the release to
// the hold hooks, false leaves the press open to a drag or click.
void EventView::holdDownFired(const Event& press) {
    // The slot keeps the spent timer's id until the release.
    _holdAction = isClick() ? onHoldDown(press) : false;
}

void EventView::mouseUp(const Event& event) {
    // Stops a hold timer that is still waiting, so a short press never becomes a hold after its
    // release.
    cancelClickTimer();
    // Hold and drag exclude each other: a claimed hold returns early from mouseDragged, and a drag
    // makes the click test fail when the hold timer fires.
    if (_holdAction) {
        onHoldUp(event);
    } else if (_draggedAction) {
        onDragEnd(event);
    } else {
        if (isClick()) {
            // Counts 1 and 3 wait, count 2 acts at once. The second press normally cancels the
            // waiting single click; if it comes later than clickDelay, onClick has already run and
            // onDoubleClick follows it.
            if (event.clickCount % 2 == 1) {
                _clickTimer = scheduleTimer(clickDelay(), false,
                                            [event](EventView& view) { view.clickFired(event); });
            } else {
                onDoubleClick(event);
            }
        }
        handToNextResponder(event);
    }
    _isDragging = _holdAction = _draggedAction = false;
}

void EventView::clickFired(const Event& release) {
    _clickTimer = 0;
    onClick(release);
}

void EventView::mouseDragged(const Event& event) {
    if (_holdAction) {
        _isDragging = true;
        onHoldDragged(event);
        return;
    }
    // Asked once per press; a refusal stands, and the remaining drag events go to the next
    // responder.
    if (!_isDragging) _draggedAction = onDragStart(event);
    _isDragging = true;
    if (_draggedAction) return onDragging(event);
    handToNextResponder(event);
}

void EventView::rightMouseDragged(const Event& event) {
    // Marks the gesture so that the coming right release is not taken for a right click.
    _isDragging = true;
    handToNextResponder(event);
}

void EventView::rightMouseUp(const Event& event) {
    if (!_isDragging) onRightClick(event);
    _isDragging = false;
    handToNextResponder(event);
}

// --- scrolling ---

void EventView::scrollWheel(const Event& event) {
    // Stamped before the dispatch, because both scroll paths measure durations from it.
    _scrollTimestamp = TimerService::current().now();
    const bool hasPhase =
        event.phase != ScrollPhase::none || event.momentumPhase != ScrollPhase::none;
    if (hasPhase) return phaseScroll(event);
    wheelScroll(event);
}

void EventView::continueScroll(const Event& event) {
    _scrollDelta.x += event.scrollingDeltaX;
    _scrollDelta.y += event.scrollingDeltaY;
    double seconds = _scrollTimestamp - _scrollStartTimestamp;
    // The hook gets the running sum itself, so what it writes there is the base for the next
    // event's delta.
    onScrolling(event, _scrollDelta, seconds);
    // If the hook leaves 0 at an event 0.5 s into the gesture, an event 0.02 s later reports 0.02
    // and not 0.52.
    if (seconds == 0) _scrollStartTimestamp = _scrollTimestamp;
}

void EventView::phaseScroll(const Event& event) {
    if (event.phase == ScrollPhase::began) {
        _scrollStartTimestamp = _scrollTimestamp;
        _scrollDelta = {};
        _scrollYes = onScrollStart(event);
        if (!_scrollYes) handToNextResponder(event);
        return;
    }
    // A refused gesture is passed on whole, through its momentum and end.
    if (!_scrollYes) return handToNextResponder(event);
    const bool momentum = !disableMomentumScroll();
    if (event.phase == ScrollPhase::changed ||
        (momentum && event.momentumPhase == ScrollPhase::changed)) {
        return continueScroll(event);
    }
    // Qt reports one end for a gesture, after its momentum where there is any: the fingers'
    // end phase always ends the gesture; a momentum end ends it when momentum is followed.
    const bool ended = event.phase == ScrollPhase::ended ||
                       (momentum && event.momentumPhase == ScrollPhase::ended);
    if (!ended) return;  // swallowed: events of a claimed gesture are never handed on
    // Once this is cleared, momentum events that still arrive go to the next responder.
    _scrollYes = false;
    onScrollEnd(event, _scrollDelta, _scrollTimestamp - _scrollStartTimestamp);
}

void EventView::wheelScroll(const Event& event) {
    // Plain wheel events carry no phases, so the running poll timer is what marks a burst as open.
    // It runs for a refused burst too, so onScrollStart is asked only once per burst.
    if (_scrollTimer == 0) {
        _scrollStartTimestamp = _scrollTimestamp;
        _scrollDelta = {};
        _scrollTimer = scheduleTimer(kScrollPollInterval, true,
                                     [](EventView& view) { view.checkScrollDid(); });
        _scrollYes = onScrollStart(event);
    }
    if (!_scrollYes) return handToNextResponder(event);
    _scrollDidEvent = event;
    continueScroll(event);
}

void EventView::checkScrollDid() {
    const double idle = TimerService::current().now() - _scrollTimestamp;
    // Each wheel event renews the timestamp, so the burst lasts as long as the gaps stay short.
    if (idle < kScrollIdleEnd) return;
    if (_scrollYes) onScrollEnd(_scrollDidEvent, _scrollDelta, idle);
    TimerService::current().cancel(_scrollTimer);
    _scrollTimer = 0;
    _scrollDidEvent.reset();
    _scrollYes = false;
}

}  // namespace gm::widgets
