// SPDX-License-Identifier: MIT
#pragma once

// The content view of a picture window: a translucent tinted background (the desktop offers no
// blur behind a window) that lays its window's content out and hands the presses, drags and
// releases no view took to its window, which moves itself by them. Main thread only.

#include <memory>

#include "platform/views/view.h"

namespace gm::app {

class PictureWindow;

class PictureWindowContentView : public platform::View {
  public:
    explicit PictureWindowContentView(const platform::Rect& frame);

    void setPicWindow(const std::shared_ptr<PictureWindow>& window) { _window = window; }
    std::shared_ptr<PictureWindow> picWindow() const { return _window.lock(); }

    void layout() override;
    void mouseDown(const platform::Event& event) override;
    void mouseDragged(const platform::Event& event) override;
    void mouseUp(const platform::Event& event) override;

  private:
    std::weak_ptr<PictureWindow> _window;
};

}  // namespace gm::app
