// SPDX-License-Identifier: MIT
// The program's own title bar with its three window buttons.

#include "app/title_bar_view.h"

#include "platform/graphics/color.h"

namespace gm::app {

using platform::Color;
using platform::Event;
using platform::Point;
using platform::Rect;

namespace {

// Close, minimise, zoom: the desktop-neutral red, amber and green.
const Color kButtonColors[] = {Color{0.99, 0.37, 0.34, 1}, Color{0.99, 0.74, 0.18, 1},
                               Color{0.16, 0.78, 0.25, 1}};

}  // namespace

// The buttons in a view of their own, so that they lie above the toolbar; a press on them is
// theirs, a press beside them goes on to the title bar and moves the window.
class TitleBarView::Buttons : public platform::View {
  public:
    explicit Buttons(TitleBarView& bar) : _bar(bar) {
        for (const auto& color : kButtonColors) {
            auto dot = std::make_shared<platform::Layer>();
            dot->setBackgroundColor(color);
            dot->setBorderColor(Color::gray(0, 0.15));
            dot->setBorderWidth(0.5);
            dot->setCornerRadius(kButtonDiameter / 2);
            layer()->addSublayer(dot);
            _dots.push_back(dot);
        }
    }

    void layout() override {
        for (std::size_t i = 0; i < _dots.size(); ++i) {
            _dots[i]->setFrame(_bar.buttonRect(static_cast<int>(i)));
        }
    }

    void mouseDown(const Event& event) override {
        _pressed = _bar.buttonAt(local(event));
        if (_pressed < 0) handToNextResponder(event);
    }

    void mouseUp(const Event& event) override {
        const int pressed = _pressed;
        _pressed = -1;
        if (pressed < 0) return handToNextResponder(event);
        if (_bar.buttonAt(local(event)) == pressed) _bar.pressButton(pressed);
    }

    void mouseDragged(const Event& event) override {
        if (_pressed < 0) handToNextResponder(event);
    }

  private:
    Point local(const Event& event) const {
        return convertPointFromView(event.locationInWindow, nullptr);
    }

    TitleBarView& _bar;
    std::vector<std::shared_ptr<platform::Layer>> _dots;
    int _pressed = -1;
};

TitleBarView::TitleBarView(const Rect& frame) : platform::View(frame) {
    _buttons = std::make_shared<Buttons>(*this);
    addSubview(_buttons);
    layout();
}

void TitleBarView::addToolBar(const std::shared_ptr<platform::View>& toolBar) {
    addSubviewBelow(toolBar, _buttons.get());
}

Rect TitleBarView::buttonRect(int index) const {
    const double x = kButtonsInset + index * (kButtonDiameter + kButtonSpacing);
    const double y = (frame().height() - kButtonDiameter) / 2;
    return {x, y, kButtonDiameter, kButtonDiameter};
}

int TitleBarView::buttonAt(Point point) const {
    for (int i = 0; i < 3; ++i) {
        // A little slack around each dot, as small targets need.
        if (buttonRect(i).insetBy(-2, -2).contains(point)) return i;
    }
    return -1;
}

void TitleBarView::pressButton(int index) {
    const std::function<void()>* actions[] = {&onClose, &onMiniaturize, &onZoom};
    if (index >= 0 && index < 3 && *actions[index]) (*actions[index])();
}

void TitleBarView::layout() {
    const double width = 2 * kButtonsInset + 3 * kButtonDiameter + 2 * kButtonSpacing;
    _buttons->setFrame({0, 0, width, frame().height()});
    _buttons->layout();
}

}  // namespace gm::app
