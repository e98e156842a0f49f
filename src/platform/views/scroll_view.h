// SPDX-License-Identifier: MIT
#pragma once

// A view that shows part of a larger document view and scrolls it by wheel, touchpad and
// scrollers. The document hangs from the top-left corner; the scrollers lie over the content at
// the right and bottom edges and show only where asked. Linux has no rubber-band scrolling: the
// elasticities are kept for callers but scrolling always stops at the edges. Main thread only.

#include <memory>

#include "platform/views/view.h"

namespace gm::platform {

enum class ScrollElasticity { automatic, none, allowed };

class ScrollView : public View {
  public:
    explicit ScrollView(const Rect& frame = {});
    ~ScrollView() override;

    const std::shared_ptr<View>& documentView() const { return _document; }
    // Puts the view in the visible area at the top-left, scrolled to the top.
    virtual void setDocumentView(std::shared_ptr<View> view);

    bool hasHorizontalScroller() const { return _horizontal; }
    void setHasHorizontalScroller(bool has);
    bool hasVerticalScroller() const { return _vertical; }
    void setHasVerticalScroller(bool has);
    ScrollElasticity horizontalScrollElasticity() const { return _horizontalElasticity; }
    void setHorizontalScrollElasticity(ScrollElasticity e) { _horizontalElasticity = e; }
    ScrollElasticity verticalScrollElasticity() const { return _verticalElasticity; }
    void setVerticalScrollElasticity(ScrollElasticity e) { _verticalElasticity = e; }
    bool drawsBackground() const { return _drawsBackground; }
    void setDrawsBackground(bool draws) { _drawsBackground = draws; }

    // How far the document is scrolled: points from its top-left corner to the visible area's.
    Point scrollOffset() const { return _offset; }
    // Scrolls, limited to the document's extent.
    void scrollTo(Point offset);

    // Scrolls by the event's deltas: points for touchpads, lines for wheels.
    void scrollWheel(const Event& event) override;
    void layout() override;

    struct Scrollers;  // the hosting scroll bars (platform only)

  private:
    void tile();
    Point clampedOffset(Point offset) const;
    void placeDocument();

    std::shared_ptr<View> _clip;
    std::shared_ptr<View> _document;
    Scrollers* _scrollers;
    Point _offset;
    bool _horizontal = false;
    bool _vertical = false;
    bool _drawsBackground = true;
    bool _tiling = false;
    ScrollElasticity _horizontalElasticity = ScrollElasticity::automatic;
    ScrollElasticity _verticalElasticity = ScrollElasticity::automatic;
};

}  // namespace gm::platform
