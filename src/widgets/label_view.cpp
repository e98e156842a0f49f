// SPDX-License-Identifier: MIT
#include "widgets/label_view.h"

namespace gm::widgets {

// --- cells ---

void TextFieldCell::setWraps(bool wraps) {
    _wraps = wraps;
    // The qualified call reaches the base class's setter directly. LabelView::setWraps forwards to
    // this method, so calling it here would recurse without end.
    if (_controlView) _controlView->platform::TextField::setWraps(wraps);
}

Rect TextFieldCell::drawingRectForBounds(const Rect& bounds, const LabelView&) const {
    return bounds;
}

Size TextFieldCell::cellSizeForBounds(const Rect& bounds, const LabelView& field) const {
    // Only the width limits the measurement, so the returned height may exceed that of the bounds.
    return field.textSize(bounds.width());
}

void TextFieldCell::needsDisplay() const {
    // A cell that no view holds just keeps its new value; setCell places the text once the cell is
    // attached.
    if (_controlView) _controlView->placeText();
}

void LabelViewCell::setPadding(const Style::Edge& padding) {
    _padding = padding;
    needsDisplay();
}

void LabelViewCell::setVAlignment(TextVAlignment alignment) {
    _vAlignment = alignment;
    needsDisplay();
}

Rect LabelViewCell::drawingRectForBounds(const Rect& bounds, const LabelView& field) const {
    const Rect inner = _padding.inset(bounds, false);
    Rect drawing = TextFieldCell::drawingRectForBounds(inner, field);
    if (_vAlignment == TextVAlignment::top) return drawing;
    const Size content = cellSizeForBounds(inner, field);
    const double spare = drawing.height() - content.height;
    // Text as tall as the padded area or taller keeps the whole area and starts at its top; a
    // negative shift would push its first line out above.
    if (spare <= 0) return drawing;
    // The view is flipped: a larger y is lower on screen.
    const double shift = _vAlignment == TextVAlignment::center ? spare * 0.5 : spare;
    // With a padded area 40 high and text 16 high, 24 is spare: centred text moves down 12, bottom
    // text 24. The height shrinks to 16, so bottom text ends exactly at the area's lower edge.
    return {drawing.x(), drawing.y() + shift, drawing.width(), content.height};
}

// --- view ---

LabelView::LabelView(const Rect& frame, platform::Hosting hosting) : TextField(frame, hosting) {
    setCell(std::make_shared<LabelViewCell>());
    setDrawsBackground(false);
    setSelectable(true);
}

LabelView::~LabelView() {
    // The cell is shared and can outlive the view, so its raw back pointer must be cleared here.
    if (_cell) _cell->_controlView = nullptr;
}

std::shared_ptr<LabelView> LabelView::make(const std::string& text, const std::optional<Font>& font,
                                           const std::optional<Color>& color,
                                           TextAlignment alignment, Point origin,
                                           std::optional<Size> size) {
    auto view = std::make_shared<LabelView>(Rect{origin, size.value_or(Size{})});
    view->setStringValue(text);
    if (font) view->setFont(*font);
    if (color) view->setTextColor(*color);
    view->setAlignment(alignment);
    // Fitting comes last because the measured size depends on the text and font set above.
    if (!size) view->sizeToFit();
    return view;
}

void LabelView::setCell(std::shared_ptr<TextFieldCell> cell) {
    // The old cell is detached first, so later changes to it no longer reach this view. Setting
    // the same cell again also works, as the pointer is restored below.
    if (_cell) _cell->_controlView = nullptr;
    _cell = std::move(cell);
    if (_cell) {
        _cell->_controlView = this;
        // The cell's wrap setting wins over the one the view had before.
        platform::TextField::setWraps(_cell->wraps());
    }
    placeText();
}

LabelView::TextVAlignment LabelView::vAlignment() const {
    // The cast gives null both for a missing cell and for one of another type, so one test covers
    // both.
    const auto* cell = labelCell();
    return cell ? cell->vAlignment() : TextVAlignment::top;
}

void LabelView::setVAlignment(TextVAlignment alignment) {
    if (auto* cell = labelCell()) cell->setVAlignment(alignment);
}

bool LabelView::wraps() const {
    return _cell && _cell->wraps();
}

void LabelView::setWraps(bool wraps) {
    if (_cell) _cell->setWraps(wraps);
}

Style::Edge LabelView::padding() const {
    const auto* cell = labelCell();
    return cell ? cell->padding() : Style::Edge::zero();
}

void LabelView::setPadding(const Style::Edge& padding) {
    if (auto* cell = labelCell()) cell->setPadding(padding);
}

void LabelView::setBackgroundColor(std::optional<Color> color) {
    platform::TextField::setBackgroundColor(color);
    setDrawsBackground(color.has_value());
}

Rect LabelView::textRectForBounds(const Rect& bounds) const {
    return _cell ? _cell->drawingRectForBounds(bounds, *this) : bounds;
}

}  // namespace gm::widgets
