// SPDX-License-Identifier: MIT
#pragma once

// Renders a view with its subviews offscreen into an image, as it would show on screen: its
// layer trees, text fields and scroll bars. Main thread only.

#include <memory>

#include "platform/graphics/image.h"
#include "platform/views/view.h"

namespace gm::platform {

// The image holds the view's size x scale pixels, transparent where nothing is drawn.
Image renderView(const View& view, double scale = 1);

// Paints one view again and again into one image kept between paints, as a window's backing
// store is: what a frame costs, without a fresh image's allocation. The view must outlive it.
// Main thread only.
class ViewCanvas {
  public:
    explicit ViewCanvas(const View& view);
    ~ViewCanvas();
    ViewCanvas(const ViewCanvas&) = delete;
    ViewCanvas& operator=(const ViewCanvas&) = delete;

    // Clears the image and paints the view at its present size into it.
    void paint();
    Image image() const;

  private:
    struct State;
    std::unique_ptr<State> _state;
};

}  // namespace gm::platform
