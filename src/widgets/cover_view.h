// SPDX-License-Identifier: MIT
#pragma once

// A translucent overlay in the overlay colour (the desktop offers no blur behind a view) that
// fills a host view, fades in and out, may carry a small centred icon, and swallows the keys,
// clicks, drags and wheel events that reach it. A host has at most one cover as far as the
// static operations go: the topmost CoverView among its direct subviews. Main thread only.

#include <functional>
#include <memory>

#include "icons/icons.h"
#include "platform/views/view.h"

namespace gm::widgets {

class CoverView : public platform::View {
  public:
    using Completion = std::function<void()>;

    explicit CoverView(const platform::Rect& frame = {});

    void fadeIn(Completion completion, double duration);
    void fadeOut(Completion completion, double duration);

    // Puts a cover up and fades it in; does nothing (and calls nothing) when one is up.
    static void showCover(platform::View& host, const icons::IconRef& icon, Completion completion,
                          double duration);
    // Fades the cover out, removes it, then calls the completion; nothing without a cover.
    static void hideCover(platform::View& host, Completion completion, double duration);
    static void removeCover(platform::View& host);
    static std::shared_ptr<CoverView> coverView(const platform::View& host);

    // Keeps filling the superview.
    void resizeWithOldSuperviewSize(platform::Size oldSize) override;
    void fillSuperview();

    bool acceptsFirstResponder() const override { return true; }
    void keyDown(const platform::Event&) override {}
    void keyUp(const platform::Event&) override {}
    void mouseDown(const platform::Event&) override {}
    void mouseUp(const platform::Event&) override {}
    void mouseDragged(const platform::Event&) override {}
    void scrollWheel(const platform::Event&) override {}
    void magnifyWithEvent(const platform::Event&) override {}

  private:
    void fadeTo(double alpha, Completion completion, double duration);
};

}  // namespace gm::widgets
