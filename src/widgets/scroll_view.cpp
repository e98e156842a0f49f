// SPDX-License-Identifier: MIT
#include "widgets/scroll_view.h"

namespace gm::widgets {

using platform::ScrollElasticity;

ScrollView::ScrollView(const platform::Rect& frame) : platform::ScrollView(frame) {
    setHasHorizontalScroller(false);
    setHasVerticalScroller(false);
    setHorizontalScrollElasticity(ScrollElasticity::none);
    setVerticalScrollElasticity(ScrollElasticity::none);
    setDrawsBackground(false);
}

ScrollView::~ScrollView() {
    if (documentView()) documentView()->removeFrameObservers(this);
}

void ScrollView::setDocumentView(std::shared_ptr<platform::View> view) {
    const auto previous = documentView();
    platform::ScrollView::setDocumentView(view);
    if (view == previous) return;
    if (previous) previous->removeFrameObservers(this);
    if (!view) return;
    view->addFrameObserver(this, [this](const platform::Rect& old) { documentFrameChanged(old); });
    const platform::Rect frame = view->frame();
    view->setFrame({frame.origin, {bounds().width(), frame.height()}});
    // A document that already has the view's width reports no change: decide here too.
    updateScrollers();
}

void ScrollView::documentFrameChanged(const platform::Rect& oldFrame) {
    if (!documentView()) return;
    // Scrolling moves the document; only a new size can change what overflows.
    if (documentView()->frame().size != oldFrame.size) updateScrollers();
}

void ScrollView::layout() {
    // The scroll bars must follow the view's size.
    platform::ScrollView::layout();
    if (!documentView()) return;
    const platform::Rect doc = documentView()->frame();
    documentView()->setFrame({doc.origin, {frame().width(), doc.height()}});
    // A view made shorter than its document must get its scroller even when the document's
    // width (and so its frame) did not change.
    updateScrollers();
}

void ScrollView::sizeToDocument() {
    if (documentView()) setFrameSize(documentView()->frame().size);
}

void ScrollView::updateScrollers() {
    _needsScroll = false;
    setHasHorizontalScroller(false);
    setHasVerticalScroller(false);
    setHorizontalScrollElasticity(ScrollElasticity::none);
    setVerticalScrollElasticity(ScrollElasticity::none);
    if (!documentView()) return;
    const platform::Size doc = documentView()->frame().size;
    if (bounds().width() < doc.width) {
        setHasHorizontalScroller(true);
        setHorizontalScrollElasticity(ScrollElasticity::automatic);
        _needsScroll = true;
    }
    if (bounds().height() < doc.height) {
        setHasVerticalScroller(true);
        setVerticalScrollElasticity(ScrollElasticity::automatic);
        _needsScroll = true;
    }
}

void ScrollView::scrollWheel(const platform::Event& event) {
    if (_needsScroll) return platform::ScrollView::scrollWheel(event);
    // Nothing to scroll here: the next responder (an enclosing view, the window) may scroll.
    platform::View::scrollWheel(event);
}

}  // namespace gm::widgets
