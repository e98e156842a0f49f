// SPDX-License-Identifier: MIT
#include "platform/views/slider.h"

#include <QProxyStyle>
#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>
#include <cmath>

#include "platform/geometry/pixels.h"
#include "platform/views/view_host.h"

namespace gm::platform {
namespace {

// Qt's slider counts whole steps: the range is cut into this many.
constexpr int kSteps = 10000;

// A press on the track puts the knob at the pressed place, where it can be dragged on. Qt's
// own press steps by a page, which over thousands of steps barely moves the knob.
class TrackPressStyle final : public QProxyStyle {
  public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* answer) const override {
        if (hint == SH_Slider_AbsoluteSetButtons) return Qt::LeftButton;
        return QProxyStyle::styleHint(hint, option, widget, answer);
    }
};

}  // namespace

Slider::Slider(const Rect& frame)
    : View(frame), _control(new QSlider(Qt::Horizontal, host())), _steps(kSteps) {
    auto* style = new TrackPressStyle;
    style->setParent(_control);
    _control->setStyle(style);
    _control->setRange(0, _steps);
    _control->setGeometry(host()->rect());
    QObject::connect(_control, &QSlider::valueChanged,
                     [this](int position) { userMoved(position); });
}

void Slider::setMinValue(double value) {
    _min = value;
    setDoubleValue(_value);
}

void Slider::setMaxValue(double value) {
    _max = value;
    setDoubleValue(_value);
}

void Slider::setDoubleValue(double value) {
    _value = std::clamp(value, std::min(_min, _max), std::max(_min, _max));
    placeKnob();
}

void Slider::setNumberOfTickMarks(int count) {
    _tickMarks = std::max(0, count);
    // Qt draws a mark every whole interval from the start: the steps are made a multiple of
    // the gaps, so that the last mark falls on the maximum.
    const int gaps = _tickMarks - 1;
    _steps = gaps > 0 ? gaps * ((kSteps + gaps - 1) / gaps) : kSteps;
    const QSignalBlocker quiet(_control);
    _control->setRange(0, _steps);
    _control->setTickInterval(gaps > 0 ? _steps / gaps : 0);
    _control->setTickPosition(gaps > 0 ? QSlider::TicksBelow : QSlider::NoTicks);
    placeKnob();
}

void Slider::moveKnobByUser(double value) {
    setDoubleValue(value);
    if (_action) _action(*this);
}

void Slider::placeKnob() {
    const double span = _max - _min;
    const double share = span != 0 ? (_value - _min) / span : 0;
    const QSignalBlocker quiet(_control);
    _control->setValue(toPixel(share * _steps, _steps));
}

void Slider::userMoved(int position) {
    _value = _min + (_max - _min) * position / double(_steps);
    if (_action) _action(*this);
}

void Slider::layout() {
    _control->setGeometry(host()->rect());
}

}  // namespace gm::platform
