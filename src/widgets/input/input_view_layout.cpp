// SPDX-License-Identifier: MIT
// The input's layout pass: the text area, the text container, the placeholder and the cancel
// button, and the cancel click.

#include <algorithm>

#include "icons/cg_path_maker.h"
#include "platform/graphics/appearance.h"
#include "platform/graphics/system_colors.h"
#include "widgets/input/input_view.h"

namespace gm::widgets {

using icons::PathAsset;
using platform::Event;

namespace {

constexpr double kCancelSize = 14;
// The cancel button's right edge sits this far from the input's right edge.
constexpr double kCancelRight = 6;
// The narrowest right inset of the text area beside the cancel button.
constexpr double kCancelInset = 24;
// The placeholder of a one-line input starts this far into the text area, with the text.
constexpr double kPlaceholderInset = 2;

const Color& cancelButtonBackgroundColor() {
    static const Color color = Color::calibrated(0.9, 0.9, 0.9, 0.9);
    return color;
}

}  // namespace

Rect InputView::textRect() const {
    const Rect b = bounds();
    if (!_showCancelButton) return _padding.inset(b);
    const double right = std::max(kCancelInset, _padding.right);
    return {_padding.left, _padding.bottom, b.width() - _padding.left - right,
            b.height() - _padding.top - _padding.bottom};
}

void InputView::layout() {
    layer()->setBackgroundColor(_backgroundColor);
    _scrollView->setFrame(textRect());
    updateTextContainer();
    updatePlaceholder();
    updateCancelButton();
}

void InputView::updateTextContainer() {
    _scrollView->setSingleLine(_singleLine);
    // One line fills the text area with the font's line box in its middle.
    _scrollView->setLineHeight(_singleLine ? std::optional(_scrollView->bounds().height())
                                           : std::nullopt);
}

void InputView::dropPlaceholder() {
    if (_placeholderLayer) _placeholderLayer->removeFromSuperlayer();
    _placeholderLayer.reset();
}

void InputView::updatePlaceholder() {
    if (!_scrollView->isEmpty() || !_placeholder || _placeholder->empty()) {
        return dropPlaceholder();
    }
    if (!_placeholderLayer) {
        _placeholderLayer = std::make_shared<platform::TextLayer>();
        _placeholderLayer->setContentsScale(platform::mainScreenScale());
        _placeholderLayer->setString(*_placeholder);
        _placeholderLayer->setForegroundColor(platform::secondaryLabelColor());
        _placeholderLayer->setFont(font());
        layer()->addSublayer(_placeholderLayer);
    }
    placePlaceholder();
}

void InputView::placePlaceholder() {
    const Rect area = _scrollView->frame();
    if (!_singleLine) return _placeholderLayer->setFrame(area);
    const Size text = font().measure(*_placeholder);
    _placeholderLayer->setFrame({area.minX() + kPlaceholderInset,
                                 (bounds().height() - text.height) / 2,
                                 std::min(text.width, area.width()), text.height});
}

void InputView::updateCancelButton() {
    if (!_showCancelButton) {
        if (_cancelButton) _cancelButton->removeFromSuperlayer();
        _cancelButton.reset();
        return;
    }
    if (!_cancelButton) {
        _cancelButton = std::make_shared<platform::ShapeLayer>();
        _cancelButton->setPath(icons::CGPathMaker::make(
            {PathAsset::M(4, 4), PathAsset::L(10, 10), PathAsset::M(10, 4), PathAsset::L(4, 10)}));
        _cancelButton->setFillColor(std::nullopt);
        _cancelButton->setStrokeColor(Color{0, 0, 0, 1});
        _cancelButton->setLineCap(platform::LineCap::round);
        _cancelButton->setLineWidth(1);
        _cancelButton->setBackgroundColor(cancelButtonBackgroundColor());
        _cancelButton->setCornerRadius(kCancelSize / 2);
        layer()->addSublayer(_cancelButton);
    }
    _cancelButton->setFrame({bounds().width() - kCancelSize - kCancelRight,
                             (bounds().height() - kCancelSize) / 2, kCancelSize, kCancelSize});
    applyCancelButtonHidden();
}

void InputView::applyCancelButtonHidden() {
    if (_cancelButton) {
        _cancelButton->setHidden(_whenEmptyHiddenCancelButton && _scrollView->isEmpty());
    }
}

// A press on the cancel button, shown or hidden, empties the input and gives it the focus;
// a press anywhere else on the box (its padding) does nothing.
void InputView::mouseDown(const Event& event) {
    if (!_cancelButton) return;
    const Point point = convertPointFromView(event.locationInWindow, nullptr);
    if (!_cancelButton->frame().contains(point)) return;
    _scrollView->setString("");
    stringDidSet();
    if (!isFocused()) focus();
}

}  // namespace gm::widgets
