// SPDX-License-Identifier: MIT
// The program's own title bar with its three window buttons.

#include "app/title_bar_view.h"

#include <algorithm>

#include "platform/graphics/color.h"
#include "platform/graphics/drawing_context.h"

namespace gm::app {

using platform::Color;
using platform::Event;
using platform::Point;
using platform::Rect;

namespace {

// Close, minimise, zoom: the desktop-neutral red, amber and green.
const Color kButtonColors[] = {Color{0.99, 0.37, 0.34, 1}, Color{0.99, 0.74, 0.18, 1},
                               Color{0.16, 0.78, 0.25, 1}};

// In a 12 point button the cross's strokes run from 3.5 to 8.5 on both axes.
constexpr double kCrossInset = 3.5;

// The dark cross drawn in the close button while the pointer is over the buttons.
std::shared_ptr<platform::Layer> makeCloseCross() {
    auto cross = std::make_shared<platform::Layer>();
    cross->setDrawer([](platform::DrawingContext& context) {
        const double size = TitleBarView::kButtonDiameter;
        context.setStrokeColor(Color{0.45, 0.05, 0.04, 1});
        context.setLineWidth(1.2);
        context.beginPath();
        context.moveTo({kCrossInset, kCrossInset});
        context.lineTo({size - kCrossInset, size - kCrossInset});
        context.moveTo({kCrossInset, size - kCrossInset});
        context.lineTo({size - kCrossInset, kCrossInset});
        context.strokePath();
    });
    // This hidden flag is also the hover state: the mouse handlers flip it and `isHovered` reads
    // it back.
    cross->setHidden(true);
    return cross;
}

}  // namespace

// The buttons in a view of their own, so that they lie above the toolbar; a press on them is
// theirs, a press beside them goes on to the title bar and moves the window.
class TitleBarView::Buttons : public platform::View {
  public:
    explicit Buttons(TitleBarView& bar) : _bar(bar) {
        for (int i = 0; i < bar.buttonCount(); ++i) {
            auto dot = std::make_shared<platform::Layer>();
            // The index stays within the three colours because the bar clamps its button count to
            // at most 3.
            dot->setBackgroundColor(kButtonColors[i]);
            dot->setBorderColor(Color::gray(0, 0.15));
            dot->setBorderWidth(0.5);
            dot->setCornerRadius(kButtonDiameter / 2);
            layer()->addSublayer(dot);
            _dots.push_back(dot);
        }
        // Needs at least one dot, which the clamp's lower bound of 1 guarantees. As a sublayer the
        // cross moves with the close button.
        _dots.front()->addSublayer(_cross);
    }

    void layout() override {
        for (std::size_t i = 0; i < _dots.size(); ++i) {
            // The rectangles are in the bar's coordinates and fit here unchanged because this
            // view's frame starts at the bar's origin.
            _dots[i]->setFrame(_bar.buttonRect(static_cast<int>(i)));
        }
        _cross->setFrame({0, 0, kButtonDiameter, kButtonDiameter});
    }

    bool isHovered() const { return !_cross->isHidden(); }

    void updateTrackingAreas() override {
        // The old area goes first, so that repeated updates do not pile up areas that each report
        // the pointer.
        removeTrackingAreasOwnedBy(this);
        addTrackingArea(bounds(),
                        platform::TrackingOptions::mouseEnteredAndExited |
                            platform::TrackingOptions::activeAlways,
                        this);
    }

    void mouseEntered(const Event&) override { _cross->setHidden(false); }
    void mouseExited(const Event&) override { _cross->setHidden(true); }

    void mouseDown(const Event& event) override {
        _pressed = _bar.buttonAt(local(event));
        if (_pressed < 0) handToNextResponder(event);
    }

    void mouseUp(const Event& event) override {
        // The press is cleared before the action runs, so code called from `pressButton` already
        // finds no button held.
        const int pressed = _pressed;
        _pressed = -1;
        if (pressed < 0) return handToNextResponder(event);
        // Releasing elsewhere cancels: a press on close let go over zoom does nothing.
        if (_bar.buttonAt(local(event)) == pressed) _bar.pressButton(pressed);
    }

    void mouseDragged(const Event& event) override {
        // A drag that began on a button stops here, so it does not move the window.
        if (_pressed < 0) handToNextResponder(event);
    }

  private:
    Point local(const Event& event) const {
        return convertPointFromView(event.locationInWindow, nullptr);
    }

    // A plain reference, since the bar owns this view; it must not be used once the bar is gone.
    TitleBarView& _bar;
    std::vector<std::shared_ptr<platform::Layer>> _dots;
    std::shared_ptr<platform::Layer> _cross = makeCloseCross();
    int _pressed = -1;
};

TitleBarView::TitleBarView(const Rect& frame, int buttonCount)
    : platform::View(frame), _buttonCount(std::clamp(buttonCount, 1, 3)) {
    // `Buttons` reads the button count through the bar while the bar is still being constructed,
    // so the count has to be set before this line.
    _buttons = std::make_shared<Buttons>(*this);
    addSubview(_buttons);
    layout();
}

void TitleBarView::addToolBar(const std::shared_ptr<platform::View>& toolBar) {
    addSubviewBelow(toolBar, _buttons.get());
}

Rect TitleBarView::buttonRect(int index) const {
    // Three buttons start at x = 12, 32 and 52; in a bar 28 points high they sit at y = 8.
    const double x = kButtonsInset + index * (kButtonDiameter + kButtonSpacing);
    const double y = (frame().height() - kButtonDiameter) / 2;
    return {x, y, kButtonDiameter, kButtonDiameter};
}

int TitleBarView::buttonAt(Point point) const {
    for (int i = 0; i < _buttonCount; ++i) {
        // A little slack around each dot, as small targets need.
        if (buttonRect(i).insetBy(-2, -2).contains(point)) return i;
    }
    return -1;
}

void TitleBarView::pressButton(int index) {
    // The order matches the indexes of `buttonAt`. An index out of range or an action that was not
    // set is ignored.
    const std::function<void()>* actions[] = {&onClose, &onMiniaturize, &onZoom};
    if (index >= 0 && index < _buttonCount && *actions[index]) (*actions[index])();
}

bool TitleBarView::isHovered() const {
    return _buttons->isHovered();
}

void TitleBarView::layout() {
    // The inset counts on both sides: three buttons give 24 + 36 + 16 = 76 points, one gives 24 +
    // 12 = 36.
    const double width =
        2 * kButtonsInset + _buttonCount * kButtonDiameter + (_buttonCount - 1) * kButtonSpacing;
    _buttons->setFrame({0, 0, width, frame().height()});
    // Called directly because the dots' height depends on the bar's frame, so they are placed
    // again with each layout of the bar.
    _buttons->layout();
}

}  // namespace gm::app
