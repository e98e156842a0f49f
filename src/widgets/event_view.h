// SPDX-License-Identifier: MIT
#pragma once

// A view that turns raw mouse input into gesture hooks: click, double click, press-and-hold
// (with its release and drags), right click, drag and scroll gestures. The base hooks claim
// nothing, so a bare EventView hands every event on to its next responder. Timers come from the
// platform's timer service (a test's manual clock drives them). Main thread only.

#include <optional>

#include "platform/dispatch/timers.h"
#include "platform/views/view.h"

namespace gm::widgets {

using platform::Event;
using platform::Point;
using platform::Rect;

// How far, in screen points on either axis, the pointer may stray from a press and still click;
// a press that goes as far or further is a drag.
inline constexpr double kClickSlop = 3;

class EventView : public platform::View {
  public:
    EventView();
    explicit EventView(const Rect& frame);
    ~EventView() override;

    // false: a trackpad gesture runs on through its momentum and ends when the momentum ends.
    // true: it ends with the fingers' own end phase; momentum events reach no hook.
    virtual bool disableMomentumScroll() const { return _disableMomentumScroll; }
    virtual void setDisableMomentumScroll(bool disable) { _disableMomentumScroll = disable; }
    // Seconds an odd-numbered click waits before onClick; a new press within it cancels it.
    virtual double clickDelay() const { return _clickDelay; }
    virtual void setClickDelay(double seconds) { _clickDelay = seconds; }
    // Seconds a press must stay down, still, before onHoldDown is asked.
    virtual double holdDownDelay() const { return _holdDownDelay; }
    virtual void setHoldDownDelay(double seconds) { _holdDownDelay = seconds; }

    // --- the twelve hooks; a hook returning true claims the gesture ---
    // clickDelay after a release with an odd click count that passed the click test.
    virtual void onClick(const Event& event);
    // At once, on a release with an even click count that passed the click test.
    virtual void onDoubleClick(const Event& event);
    // holdDownDelay after a press that still passes the click test.
    virtual bool onHoldDown(const Event& event);
    virtual void onHoldUp(const Event& event);
    virtual void onHoldDragged(const Event& event);
    // A right release with no drag of either button since the last press or release.
    virtual void onRightClick(const Event& event);
    // The first drag event of a press that is not a claimed hold.
    virtual bool onDragStart(const Event& event);
    // Every drag event of a claimed drag, the first one included.
    virtual void onDragging(const Event& event);
    virtual void onDragEnd(const Event& event);
    // A trackpad gesture's first event, or the first wheel event of a burst.
    virtual bool onScrollStart(const Event& event);
    // Every continuing event of a claimed gesture. The hook may rewrite the accumulated delta
    // (points or lines, as the event's scrolling deltas); leaving `seconds` at exactly 0
    // restarts the gesture's timing from this event.
    virtual void onScrolling(const Event& event, Point& delta, double& seconds);
    // The end of a claimed gesture: the ending event, or for a wheel its last event; seconds
    // since the timing start for a trackpad gesture, the idle time that ended a wheel burst.
    virtual void onScrollEnd(const std::optional<Event>& event, Point delta, double seconds);

    // --- raw input ---
    void mouseDown(const Event& event) override;
    void mouseUp(const Event& event) override;
    void mouseDragged(const Event& event) override;
    void rightMouseDragged(const Event& event) override;
    void rightMouseUp(const Event& event) override;
    void scrollWheel(const Event& event) override;

  protected:
    // No drag since the press and the pointer within 3 points of where it went down.
    virtual bool isClick() const;
    // The pointer's location on the screen (points, y-up); tests put a fake pointer here.
    virtual Point currentMouseLocation() const;
    // The press that began the current gesture. A busy program may see its first drag event far
    // from it (moves queued meanwhile arrive as one): what a drag takes is decided here.
    const Event& pressEvent() const { return _pressEvent; }

  private:
    void cancelClickTimer();
    void holdDownFired(const Event& press);
    void clickFired(const Event& release);
    void phaseScroll(const Event& event);
    void wheelScroll(const Event& event);
    void continueScroll(const Event& event);
    void checkScrollDid();
    template <typename Method>
    platform::TimerId scheduleTimer(double interval, bool repeats, Method method);

    bool _disableMomentumScroll = false;
    double _clickDelay = 0.16;
    double _holdDownDelay = 0.4;

    // One slot for two timers: the hold timer while the button is down, the click timer
    // after an odd-numbered release.
    platform::TimerId _clickTimer = 0;
    bool _isDragging = false;
    bool _holdAction = false;
    bool _draggedAction = false;
    Point _mouseLocation;  // screen points, where the button went down
    Event _pressEvent;

    bool _scrollYes = false;
    Point _scrollDelta;
    double _scrollStartTimestamp = 0;  // seconds of the timer service's clock
    double _scrollTimestamp = 0;
    platform::TimerId _scrollTimer = 0;  // the poll of a wheel burst; set while one lasts
    std::optional<Event> _scrollDidEvent;
};

}  // namespace gm::widgets
