// SPDX-License-Identifier: MIT
#pragma once

// The program's own tool tip: one shared layer that shows a short plain text in a dark rounded
// box next to a rect of a parent layer. It comes up after a delay, stays where it is, and goes
// away after a duration, when the pointer moves out of the rect, or when hidden. Its timers
// and its event monitor hold it and its parent weakly. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "platform/dispatch/timers.h"
#include "platform/layers/layer.h"
#include "platform/layers/text_layer.h"
#include "widgets/event_monitors.h"

namespace gm::widgets {

using platform::Color;
using platform::Layer;
using platform::Point;
using platform::Rect;
using platform::Size;

class TipLayer : public Layer {
  public:
    static constexpr double kDefaultDelay = 1.2;      // seconds
    static constexpr double kDefaultDuration = 30.0;  // seconds
    static constexpr double kFadeDuration = 0.2;      // seconds

    TipLayer();
    ~TipLayer() override;

    static const std::shared_ptr<TipLayer>& shared();
    static void showShared(const std::shared_ptr<Layer>& parent, const std::string& text,
                           const Rect& rect, std::optional<double> delay = std::nullopt,
                           std::optional<double> duration = std::nullopt);
    static void hideShared();

    std::optional<std::string> text() const;
    void setText(std::optional<std::string> text);
    // The text's size on one line, (0, 0) without text.
    Size textSize() const { return _textSize; }
    void updateTextSize();
    // The rect of the parent (its coordinates) that the tip belongs to.
    Rect followRect() const { return _followRect; }
    const std::shared_ptr<platform::TextLayer>& textLayer() const { return _textLayer; }
    bool isMonitoring() const { return _eventMonitor && _eventMonitor->isStarted(); }

    // The tip's size is the text's plus 10 points on the left and right and 5 above and below.
    void resize();
    // `rect` in the parent's coordinates; delay and duration in seconds.
    void show(const std::shared_ptr<Layer>& parent, const std::string& text, const Rect& rect,
              double delay, double duration);
    void attach(const std::shared_ptr<Layer>& parent, double duration);
    void hide();
    // Centres the text layer, narrower than the text when the tip was shrunk to fit.
    void layoutSublayers();

    // Where a tip of `size` goes for `rect` inside `parentBounds` (all in the parent's
    // coordinates): centred on the rect, 10 points below it when there is room, else above,
    // then kept inside the bounds.
    static Rect placement(Size size, const Rect& rect, const Rect& parentBounds);

  private:
    LocalEventMonitor& eventMonitor();
    void cancelTimer();

    std::shared_ptr<platform::TextLayer> _textLayer;
    Size _textSize;
    Rect _followRect;
    std::unique_ptr<LocalEventMonitor> _eventMonitor;
    platform::TimerId _timer = 0;
};

}  // namespace gm::widgets
