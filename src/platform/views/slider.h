// SPDX-License-Identifier: MIT
#pragma once

// A horizontal slider control hosted in a view: a range of real values, the knob's value, and
// an action sent when the user moves the knob (never when the program sets the value).
// Main thread only; make it with std::make_shared.

#include <functional>

#include "platform/views/view.h"

class QSlider;

namespace gm::platform {

class Slider : public View {
  public:
    explicit Slider(const Rect& frame = {});

    double minValue() const { return _min; }
    void setMinValue(double value);
    double maxValue() const { return _max; }
    void setMaxValue(double value);
    // Moves the knob only: the action is not sent.
    double doubleValue() const { return _value; }
    void setDoubleValue(double value);
    void setAction(std::function<void(Slider&)> action) { _action = std::move(action); }
    // Moves the knob to `value` as the user would, sending the action.
    void moveKnobByUser(double value);
    // Marks spread evenly below the bar, the first at the minimum and the last at the maximum;
    // fewer than two draw none. The knob still moves freely between them.
    int numberOfTickMarks() const { return _tickMarks; }
    void setNumberOfTickMarks(int count);

    void layout() override;

  private:
    void placeKnob();
    void userMoved(int position);

    QSlider* _control;  // owned by the hosting widget
    int _steps;         // the control's whole steps from the minimum to the maximum
    int _tickMarks = 0;
    double _min = 0;
    double _max = 1;
    double _value = 0;
    std::function<void(Slider&)> _action;
};

}  // namespace gm::platform
