// SPDX-License-Identifier: MIT
#pragma once

// The title bar of a picture window, drawn by the program: the close, minimise and zoom buttons
// at the left above the toolbar (a window that only closes shows the close button alone). The
// pointer over the buttons marks the close button with a cross. Hiding the bar hides all of
// them; a press on its empty part moves the window (its window does that). Main thread only.

#include <functional>
#include <memory>
#include <vector>

#include "platform/views/view.h"

namespace gm::app {

class TitleBarView : public platform::View {
  public:
    static constexpr double kButtonDiameter = 12;
    static constexpr double kButtonSpacing = 8;
    static constexpr double kButtonsInset = 12;

    // `buttonCount`: 3 for close, minimise and zoom; 1 for close alone.
    explicit TitleBarView(const platform::Rect& frame, int buttonCount = 3);

    // What the three buttons do; set by the window.
    std::function<void()> onClose;
    std::function<void()> onMiniaturize;
    std::function<void()> onZoom;

    // Puts the toolbar under the buttons.
    void addToolBar(const std::shared_ptr<platform::View>& toolBar);
    // Which button a point (this view's coordinates) is on: 0 close, 1 minimise, 2 zoom, -1 none.
    int buttonAt(platform::Point point) const;
    platform::Rect buttonRect(int index) const;
    int buttonCount() const { return _buttonCount; }
    // Whether the pointer is over the buttons, which shows the close button's cross.
    bool isHovered() const;
    void pressButton(int index);

    void layout() override;

  private:
    int _buttonCount;
    class Buttons;
    std::shared_ptr<Buttons> _buttons;
};

}  // namespace gm::app
