// SPDX-License-Identifier: MIT
// The picture window's content view.

#include "app/picture_window_content_view.h"

#include "app/picture_window.h"

namespace gm::app {

// Passes layout and the pointer events that reach this view to its window, which does the work.
// The window is held weakly and locked for the length of each call; with none set, or once it is
// gone, the handlers do nothing.
PictureWindowContentView::PictureWindowContentView(const platform::Rect& frame)
    : platform::View(frame) {}

void PictureWindowContentView::layout() {
    if (auto window = picWindow()) window->layoutContent();
}

void PictureWindowContentView::mouseDown(const platform::Event& event) {
    if (auto window = picWindow()) window->bodyMouseDown(event);
}

void PictureWindowContentView::mouseDragged(const platform::Event& event) {
    if (auto window = picWindow()) window->bodyMouseDragged(event);
}

void PictureWindowContentView::mouseUp(const platform::Event& event) {
    if (auto window = picWindow()) window->bodyMouseUp(event);
}

}  // namespace gm::app
