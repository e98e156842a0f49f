// SPDX-License-Identifier: MIT
#include "platform/views/slider.h"

#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>
#include <cmath>

#include "platform/views/view_host.h"

namespace gm::platform {
namespace {

// Qt's slider counts whole steps: the range is cut into this many.
constexpr int kSteps = 10000;

}  // namespace

Slider::Slider(const Rect& frame) : View(frame), _control(new QSlider(Qt::Horizontal, host())) {
    _control->setRange(0, kSteps);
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

void Slider::moveKnobByUser(double value) {
    setDoubleValue(value);
    if (_action) _action(*this);
}

void Slider::placeKnob() {
    const double span = _max - _min;
    const double share = span != 0 ? (_value - _min) / span : 0;
    const QSignalBlocker quiet(_control);
    _control->setValue(static_cast<int>(std::lround(share * kSteps)));
}

void Slider::userMoved(int position) {
    _value = _min + (_max - _min) * position / double(kSteps);
    if (_action) _action(*this);
}

void Slider::layout() {
    _control->setGeometry(host()->rect());
}

}  // namespace gm::platform
