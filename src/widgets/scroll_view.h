// SPDX-License-Identifier: MIT
#pragma once

// A scroll view that stays quiet until its document is larger than itself: it shows a scroller
// only on an axis where the document overflows, keeps the document as wide as itself, and hands
// wheel events to the next responder while nothing overflows, so that an enclosing view scrolls
// instead. The scrollers are decided again whenever the document or the view changes size.
// Main thread only; make it with std::make_shared.

#include <memory>

#include "platform/views/scroll_view.h"

namespace gm::widgets {

class ScrollView : public platform::ScrollView {
  public:
    explicit ScrollView(const platform::Rect& frame = {});
    ~ScrollView() override;

    bool needsScroll() const { return _needsScroll; }
    void setDocumentView(std::shared_ptr<platform::View> view) override;
    // The frame takes the document's size, keeping its origin.
    void sizeToDocument();
    void updateScrollers();

    void layout() override;
    void scrollWheel(const platform::Event& event) override;

  private:
    void documentFrameChanged(const platform::Rect& oldFrame);

    bool _needsScroll = false;
};

}  // namespace gm::widgets
