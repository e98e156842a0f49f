// SPDX-License-Identifier: MIT
#include "platform/views/text_field.h"

#include <cmath>

#include "platform/geometry/pixels.h"
#include "platform/graphics/appearance.h"
#include "platform/graphics/drawing_context_qt.h"
#include "platform/graphics/font_qt.h"
#include "platform/layers/text_alignment_qt.h"
#include "platform/views/text_selection_qt.h"
#include "platform/views/view_host.h"

namespace gm::platform {

// Holds a text with its look and place, and passes each change to a text layer that draws it and,
// once there is one, to a Label that selects it. Setters store the value, drop cached sizes if the
// text's size may change, then run applyLook for the look and placeText for the position. A
// refreshed Label loses its selection, so placeText refreshes it only when the text rect's size
// changes.
TextField::TextField(const Rect& frame, Hosting hosting)
    : View(frame, hosting), _textLayer(std::make_shared<TextLayer>()), _textColor(labelColor()) {
    // A line longer than the field ends in an ellipsis, like the other static texts, rather
    // than in a letter cut through.
    _textLayer->setTruncationMode(TextTruncation::end);
    layer()->addSublayer(_textLayer);
    applyLook();
    // During construction the base class's textRectForBounds answers; a subclass's own rect takes
    // effect at the next placeText or layout.
    placeText();
}

void TextField::makeLabel() {
    _label = new Label(static_cast<QWidget*>(host()));
    // This fills the new label: placeText alone would skip the refresh, as the rect's size is
    // usually unchanged.
    applyLook();
    placeText();
    // A child added to a widget already on screen stays hidden until it is shown.
    _label->show();
}

void TextField::pointerArriving() {
    if (_selectable && !_label) makeLabel();
}

TextField::~TextField() = default;

void TextField::setStringValue(std::string text) {
    _text = std::move(text);
    forgetMeasures();
    _textLayer->setString(_text);
    // New text may take a rect of the same size, which placeText would not pass on.
    refreshLabel();
    placeText();
}

// Equal values change nothing: a table styles each of its cells again on every layout.
void TextField::setFont(const Font& font) {
    if (font == _font) return;
    _font = font;
    forgetMeasures();
    applyLook();
    placeText();
}

void TextField::setTextColor(Color color) {
    if (color == _textColor) return;
    _textColor = color;
    applyLook();
}

void TextField::setAlignment(TextAlignment alignment) {
    if (alignment == _alignment) return;
    _alignment = alignment;
    applyLook();
}

void TextField::setWraps(bool wraps) {
    _wraps = wraps;
    forgetMeasures();
    applyLook();
    placeText();
}

void TextField::setSelectable(bool selectable) {
    if (selectable == _selectable) return;
    _selectable = selectable;
    applyLook();
}

// The colour is kept while drawing is off, so the two background setters can be called in either
// order.
void TextField::setBackgroundColor(std::optional<Color> color) {
    _background = color;
    layer()->setBackgroundColor(_drawsBackground ? _background : std::nullopt);
}

void TextField::setDrawsBackground(bool draws) {
    _drawsBackground = draws;
    layer()->setBackgroundColor(_drawsBackground ? _background : std::nullopt);
}

void TextField::applyLook() {
    _textLayer->setFont(_font);
    _textLayer->setForegroundColor(_textColor);
    _textLayer->setAlignmentMode(_alignment);
    _textLayer->setWrapped(_wraps);
    refreshLabel();
}

void TextField::refreshLabel() {
    if (!_label) return;
    _label->refresh(
        {QString::fromStdString(_text), _font, _wraps, _alignment, _textRect.size, _selectable});
}

Size TextField::textSize(double maxWidth) const {
    if (_text.empty()) return {0, _font.ascent() + _font.descent()};
    if (!_unbounded) _unbounded = _wraps ? _font.measure(_text, 0) : _font.measure(_text);
    if (!_wraps || maxWidth <= 0 || maxWidth >= _unbounded->width) return *_unbounded;
    for (const Measured& m : _measured) {
        // An empty slot holds -1, which never matches, since widths of zero or less have returned
        // above.
        if (m.maxWidth == maxWidth) return m.size;
    }
    const Size size = _wraps ? _font.measure(_text, maxWidth) : _font.measure(_text);
    _measured[_nextMeasured] = {maxWidth, size};
    // The slots take turns (0, 1, 0), so a layout alternating between two widths measures each
    // once.
    _nextMeasured = 1 - _nextMeasured;
    return size;
}

void TextField::forgetMeasures() {
    _unbounded.reset();
    _measured[0] = _measured[1] = Measured{};
}

void TextField::sizeToFit() {
    const Size text = textSize(1e6);
    // Rounded up so that a width of 41.2 gets 42 and the text still fits; the size change itself
    // runs layout.
    setFrameSize({std::ceil(text.width), std::ceil(text.height)});
}

void TextField::placeText() {
    const Rect r = textRectForBounds(bounds());
    _textLayer->setFrame(r);
    const bool resized = r.size != _textRect.size;
    // Stored before the refresh below, which reads the size from here.
    _textRect = r;
    if (!_label) return;
    // A layout that leaves the text where it was keeps what is selected.
    if (resized) refreshLabel();
    // The hosting widget grows downward from its top edge.
    const double top = isFlipped() ? r.minY() : bounds().height() - r.maxY();
    // The label covers every pixel the text rect touches.
    const int left = toPixelFloor(r.minX());
    // In a y-up field 30 high, a rect from y 4 to 24 has its top 6 below the upper edge.
    const int upper = toPixelFloor(top);
    _label->setGeometry(left, upper, toPixelCeil(r.maxX()) - left,
                        toPixelCeil(top + r.height()) - upper);
}

bool TextField::hasSelectedText() const {
    return _label && _label->hasSelectedText();
}

std::string TextField::selectedText() const {
    return _label ? _label->selectedText().toStdString() : std::string();
}

void TextField::layout() {
    placeText();
}

}  // namespace gm::platform
