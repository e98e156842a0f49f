// SPDX-License-Identifier: MIT
#include "widgets/slider_view.h"

#include <algorithm>
#include <cmath>

#include "foundation/fonts.h"
#include "platform/graphics/appearance.h"
#include "platform/layers/transaction.h"

namespace gm::widgets {
namespace {

// The desktop has no third text colour: the label colour faded as the tertiary one is.
Color tertiaryLabelColor() {
    return platform::labelColor().withAlpha(0.26);
}

// Moves a layer at once, keeping its size. Without the disabled actions the platform would animate
// the change, and labels would glide behind the slider during a resize.
void moveLayer(platform::Layer& layer, Point origin) {
    platform::TransactionScope scope;
    platform::Transaction::setDisableActions(true);
    layer.setFrame({origin, layer.frame().size});
}

}  // namespace

// The constructor leaves _valueLabel null, and the value text methods use it unchecked, so a view
// has to come from here before they are called.
std::shared_ptr<SliderView> SliderView::make(const std::string& valueText,
                                             const std::vector<std::string>& tickTitles,
                                             std::function<void(platform::Slider&)> action,
                                             const Rect& frame, double minValue, double maxValue,
                                             double value) {
    auto view = std::make_shared<SliderView>(frame);
    view->_valueLabel = LabelLayer::make({}, std::nullopt, false);
    view->addSubview(view->_slider);
    // The range goes in before the value, so that the value meets the caller's limits and not the
    // slider's initial ones.
    view->_slider->setMinValue(minValue);
    view->_slider->setMaxValue(maxValue);
    view->_slider->setDoubleValue(value);
    view->_slider->setAction(std::move(action));

    auto& label = *view->_valueLabel;
    label.setFrame({label.frame().origin, Size{kValueWidth, kValueHeight}});
    label.setFont(foundation::systemFont14());
    label.setAlignment(TextLayerAlignmentMode::center);
    label.setColor(platform::labelColor());
    label.setText(valueText);
    view->layer()->addSublayer(view->_valueLabel);

    for (const auto& title : tickTitles) {
        auto tick = LabelLayer::make({}, title, true);
        tick->setColor(tertiaryLabelColor());
        view->layer()->addSublayer(tick);
        view->_tickLabels.push_back(tick);
    }
    view->layout();
    return view;
}

void SliderView::setValueText(std::optional<std::string> text) {
    _valueLabel->setText(std::move(text));
}

void SliderView::fitValueTexts(const std::vector<std::string>& texts) {
    // A little room beyond the advance widths: anti-aliased glyph edges and rounding of the
    // text's pixel width must not cut a text that just fits.
    constexpr double kValueMargin = 4;
    // Starts from the minimum, not from the current width, so each call replaces the result of the
    // one before. A text 61.2 wide gives 62 + 4 = 66; one 40.5 wide gives 45, and the label stays
    // at 50.
    double width = kValueWidth;
    for (const auto& text : texts) {
        width = std::max(width, std::ceil(_valueLabel->font().width(text)) + kValueMargin);
    }
    if (width == _valueLabel->frame().width()) return;
    {
        platform::TransactionScope scope;
        platform::Transaction::setDisableActions(true);
        _valueLabel->setFrame({_valueLabel->frame().origin, Size{width, kValueHeight}});
    }
    // The label first arranges its content for the new width; layout then centres it again, since
    // the resize kept the old origin.
    _valueLabel->layoutSublayers();
    layout();
}

// The layer tree is left alone: labels given here are not added as sublayers, and the earlier ones
// are not removed.
void SliderView::setTickLabels(std::vector<std::shared_ptr<LabelLayer>> labels) {
    _tickLabels = std::move(labels);
}

// Leaves 5 points free at each end of the slider and rounds the step up to whole points: a width
// of 210 with 5 ticks gives 200 / 4 = 50. Fewer than two ticks have no gap to divide by.
double SliderView::tickStep(double sliderWidth, std::size_t count) {
    if (count < 2) return 0;
    return std::ceil((sliderWidth - 10) / double(count - 1));
}

void SliderView::layout() {
    const double fw = _tickLabels.empty() ? 0 : _tickLabels.front()->frame().width();
    // Puts the first tick's centre, x0 + 5, at half its width, so its left edge falls on 0. With a
    // 30-point first tick in a 300-point view, x0 is 10 and the slider runs from 10 to 290.
    const double x0 = fw / 2 - 5;
    const Rect b = bounds();
    _slider->setFrame({x0, 0, b.width() - x0 - 10, kSliderHeight});
    const double step = tickStep(_slider->frame().width(), _tickLabels.size());
    const double y = _slider->frame().maxY();
    double x = x0 + 5;
    for (const auto& tick : _tickLabels) {
        moveLayer(*tick, {x - tick->frame().width() / 2, y});
        x += step;
    }
    // The check matters for a view built by the constructor alone, which can be laid out without a
    // value label.
    if (_valueLabel) moveLayer(*_valueLabel, {(b.width() - _valueLabel->frame().width()) / 2, y});
}

}  // namespace gm::widgets
