// SPDX-License-Identifier: MIT
#pragma once

// Times a thumbnail document's display refreshes: folds requests into one refresh per frame,
// shows and hides cards by the bands, and defers preloads and unloads so that cards only passed
// over by a fast scroll start no work. Owned by the document; main thread only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/dispatch/timers.h"
#include "thumbnails/display_card.h"
#include "thumbnails/display_plan.h"

namespace gm::thumbnails {

class DisplayScheduler {
  public:
    static constexpr double refreshDelay = 0.016;
    static constexpr double loadingDelay = 0.1;

    explicit DisplayScheduler(DisplayHost& host) : _host(host) {}
    ~DisplayScheduler();
    DisplayScheduler(const DisplayScheduler&) = delete;
    DisplayScheduler& operator=(const DisplayScheduler&) = delete;

    // Asks for one refresh soon; requests within the refresh delay give one refresh.
    void setNeedsRefreshDisplay();
    // Shows and hides the cards now and schedules their preloads and unloads.
    void refreshDisplay();

    bool pauseDisplay() const { return _paused; }
    // Leaving the pause refreshes at once.
    void setPauseDisplay(bool paused);
    // Held apart from the pause, which the document's owner sets and clears on its own: while
    // held no refresh runs (the document waits for sizes, which then go first); letting go
    // refreshes at once.
    bool isHeld() const { return _held; }
    void setHeld(bool held);

    // A picture shown over the grid covers it. The grid then starts no loads, and covering it
    // cancels the loads of its shown cards still waiting for their thumbnails and those of its
    // last preloads, so the picture's own decode runs first. Uncovering hands the cards whose
    // loads were cancelled back to a refresh, at once, which displays them again.
    bool isCovered() const { return _covered; }
    void setCovered(bool covered);

    // The display band of the last refresh.
    platform::Rect itemsDisplayRect() const { return _itemsDisplayRect; }
    platform::Rect lastVisibleRect() const { return _lastVisibleRect; }
    bool isRefreshPending() const { return _timer && _timerIsRefresh; }
    bool isLoadingPending() const { return _timer && !_timerIsRefresh; }

  private:
    void cancelTimer();
    void schedule(double delay, bool refresh);
    bool canRefresh(const std::vector<DisplayCardPtr>& cards) const;
    void apply(const std::vector<DisplayCardPtr>& cards, const DisplayPlan& plan);
    void releaseCarried(const std::vector<DisplayCardPtr>& carried);
    void deferUnloads(const std::vector<DisplayCardPtr>& cards, const std::vector<PlanCard>& states,
                      const DisplayBands& bands, const DisplayPlan& plan, Rect visible);
    bool gatherNearCards(const std::vector<DisplayCardPtr>& cards, const DisplayBands& bands,
                         std::vector<DisplayCardPtr>& near, std::vector<std::size_t>& positions);
    void noteShown(const std::vector<DisplayCardPtr>& walked, const std::vector<PlanCard>& states,
                   const DisplayBands& bands, const std::vector<std::size_t>* positions);
    void delayLoading();
    void cancelLoadsUnderCover();
    void returnStalledCards();

    DisplayHost& _host;
    bool _paused = false;
    bool _held = false;
    bool _covered = false;
    platform::Rect _itemsDisplayRect;
    platform::Rect _lastVisibleRect;
    platform::TimerId _timer = 0;
    bool _timerIsRefresh = false;
    // What the pending delayed loading will do; the unloads outlive a cancelled timer, so a card
    // hidden by a refresh is released by the next one at the latest.
    std::vector<DisplayCardPtr> _preloads;
    std::vector<DisplayCardPtr> _unloads;
    // The cards of the last delayed loading's preloads, and the shown cards whose loads a cover
    // cancelled; held weakly, so a card the document dropped meanwhile is simply skipped.
    std::vector<std::weak_ptr<DisplayCard>> _issuedPreloads;
    std::vector<std::weak_ptr<DisplayCard>> _stalled;
    // The cards left shown by the last refresh, by position in document order, ascending; only
    // compared by address, never reached through. Every shown card is among them while the
    // host gives a frame index, so a refresh visits these and the bands' cards alone.
    std::vector<std::pair<std::size_t, const DisplayCard*>> _shown;
    bool _shownKnown = false;
};

}  // namespace gm::thumbnails
