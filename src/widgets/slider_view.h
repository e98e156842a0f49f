// SPDX-License-Identifier: MIT
#pragma once

// A labelled horizontal slider: the slider across the top, the tick titles spread evenly under
// it, and a value text centred under it, in a label at least kValueWidth wide. The slider's
// action goes straight to the caller; this view never reacts to it. Flipped coordinates. Main
// thread only; make it with make().

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/views/slider.h"
#include "widgets/label_layer.h"

namespace gm::widgets {

class SliderView : public platform::View {
  public:
    static constexpr double kValueWidth = 50;
    static constexpr double kValueHeight = 20;
    static constexpr double kSliderHeight = 30;

    static std::shared_ptr<SliderView> make(const std::string& valueText,
                                            const std::vector<std::string>& tickTitles,
                                            std::function<void(platform::Slider&)> action,
                                            const Rect& frame, double minValue, double maxValue,
                                            double value);
    explicit SliderView(const Rect& frame) : View(frame) {}

    bool isFlipped() const override { return true; }
    void layout() override;

    // Moves the knob only: the value text does not follow and the action is not sent.
    double value() const { return _slider->doubleValue(); }
    void setValue(double value) { _slider->setDoubleValue(value); }
    std::optional<std::string> valueText() const { return _valueLabel->text(); }
    void setValueText(std::optional<std::string> text);
    // Widens the value label, when needed, so that each of `texts` shows whole: the caller
    // names every value text its slider can show.
    void fitValueTexts(const std::vector<std::string>& texts);

    const std::shared_ptr<platform::Slider>& slider() const { return _slider; }
    const std::shared_ptr<LabelLayer>& valueLabel() const { return _valueLabel; }
    // Writing the list only stores it; the next layout places what it holds.
    const std::vector<std::shared_ptr<LabelLayer>>& tickLabels() const { return _tickLabels; }
    void setTickLabels(std::vector<std::shared_ptr<LabelLayer>> labels);

    // The distance between two tick centres (points) for a slider of `sliderWidth`.
    static double tickStep(double sliderWidth, std::size_t count);

  private:
    std::shared_ptr<platform::Slider> _slider = std::make_shared<platform::Slider>();
    std::shared_ptr<LabelLayer> _valueLabel;
    std::vector<std::shared_ptr<LabelLayer>> _tickLabels;
};

}  // namespace gm::widgets
