// SPDX-License-Identifier: MIT
#pragma once

// A scroll view over content of any height: instead of a document view as tall as the content
// (Qt widgets stop at 16,777,215 pixels), one content view fills the visible area and draws the
// part of the content under it, told the offset on every change. A vertical scroller lies over
// the right edge. Dragging the scroller and bursts of wheel events are live scrolls: they are
// reported as they start, move and end; scrollTo is not. The top of a scroll view that lies
// under its window's title bar is its top content inset: at rest the content's top lies below
// the bar, and the content scrolls up under it. Main thread only.

#include <algorithm>
#include <memory>

#include "platform/dispatch/timers.h"
#include "platform/views/view.h"

namespace gm::platform {

enum class LiveScrollPhase { willStart, didScroll, didEnd };

class VirtualScrollView : public View {
  public:
    // A wheel burst ends after this many seconds without a wheel event.
    static constexpr double wheelQuietTime = 0.1;

    explicit VirtualScrollView(const Rect& frame = {});
    ~VirtualScrollView() override;

    const std::shared_ptr<View>& contentView() const { return _content; }
    // The view fills the visible area from now on.
    void setContentView(std::shared_ptr<View> view);
    Size contentSize() const { return _contentSize; }
    // Clamps the offset into the new extent.
    void setContentSize(Size size);
    bool hasVerticalScroller() const { return _vertical; }
    void setHasVerticalScroller(bool has);
    // Points kept clear between the scroller and the view's right edge, for an owner's control
    // that lies over that edge (0: the scroller lies at the edge).
    double scrollerEndInset() const { return _scrollerEndInset; }
    void setScrollerEndInset(double inset);

    // The points of the view's top that lie under the window's title bar, kept up to date as
    // the bar shows and hides and the view moves into a window or resizes.
    double topContentInset() const { return _topInset; }

    // Points from the content's top-left corner to the view's. The offset runs from minus the
    // top inset (the content's top rests below the title bar) to the content's end.
    Point scrollOffset() const { return _offset; }
    // The visible area clear of the top inset, in the content's coordinates.
    Rect documentVisibleRect() const {
        return {_offset.x, _offset.y + _topInset, bounds().width(),
                std::max(0.0, bounds().height() - _topInset)};
    }
    // Scrolls at once, clamped to the content's extent; no live-scroll report.
    void scrollTo(Point offset);

    // Scrolls by the event's deltas as one step of a live scroll.
    void scrollWheel(const Event& event) override;
    void layout() override;

    // Told after every change of the offset, live or not.
    virtual void scrollOffsetChanged() {}
    virtual void liveScroll(LiveScrollPhase /*phase*/) {}

    // A user's scroll: starts a live scroll when none runs, scrolls, reports the step.
    void liveScrollTo(Point offset);
    // Ends the live scroll that runs, if any.
    void endLiveScroll();
    bool isLiveScrolling() const { return _live; }

    struct Scroller;  // the hosting scroll bar (platform only)

  protected:
    void windowContentLayoutChanged() override;

  private:
    Point clampedOffset(Point offset) const;
    void adjustTopInset();
    void tile();
    void moveTo(Point offset);
    void armWheelEnd();
    void scrollerPressed();
    void scrollerMoved(int value);
    void scrollerReleased();

    std::shared_ptr<View> _content;
    Scroller* _scroller;
    Size _contentSize;
    Point _offset;
    double _topInset = 0;
    double _scrollerEndInset = 0;
    bool _vertical = true;
    bool _tiling = false;
    bool _live = false;
    bool _dragging = false;
    TimerId _wheelEnd = 0;
};

}  // namespace gm::platform
